#!/usr/bin/python3
"""SMTP responder over implicit TLS for the tests.

Speaks enough ESMTP (EHLO/HELO, AUTH PLAIN/LOGIN, MAIL FROM, RCPT TO, DATA, RSET,
NOOP, QUIT) and stores each accepted message as one file in the mail folder: the
envelope as "X-Envelope-From:" / "X-Envelope-To:" lines, then the raw message as
received (dot-unstuffed). Files appear whole (written aside, then renamed).

Behaviour the tests rely on:
- only the configured user and password are accepted (535 otherwise);
- a recipient whose local part starts with "reject" is refused with 550;
- a certificate for 127.0.0.1 and localhost is made at start with openssl.

Usage: smtps_responder.py --port P --dir D [--user U --password W]
"""
import argparse
import asyncio
import base64
import itertools
import os
import re
import ssl
import subprocess
import sys
import time

MAX_LINE = 8192
MAX_MESSAGE = 10 * 1024 * 1024
MAX_RCPT = 100
IDLE = 60

counter = itertools.count(1)


def make_certificate(folder):
    cert = os.path.join(folder, "smtps-cert.pem")
    key = os.path.join(folder, "smtps-key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3",
         "-keyout", key, "-out", cert, "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
         "-addext", "basicConstraints=critical,CA:TRUE"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def store(maildir, sender, rcpts, data):
    n = next(counter)
    name = "%d-%06d-%d.eml" % (int(time.time() * 1000), n, os.getpid())
    tmp = os.path.join(maildir, "." + name + ".tmp")
    with open(tmp, "wb") as f:
        f.write(b"X-Envelope-From: " + sender + b"\r\n")
        for r in rcpts:
            f.write(b"X-Envelope-To: " + r + b"\r\n")
        f.write(data)
    os.rename(tmp, os.path.join(maildir, name))


def address(arg, keyword):
    m = re.match(rb"^\s*" + keyword + rb"\s*:\s*<([^<>]*)>", arg, re.I)
    return m.group(1) if m else None


class Session:
    def __init__(self, reader, writer, opts):
        self.r, self.w, self.o = reader, writer, opts
        self.authed = False
        self.reset()

    def reset(self):
        self.sender = None
        self.rcpts = []

    async def reply(self, text):
        self.w.write(text.encode() + b"\r\n")
        await self.w.drain()

    async def line(self):
        data = await asyncio.wait_for(self.r.readline(), IDLE)
        if not data:
            raise ConnectionError("closed")
        if len(data) > MAX_LINE:
            raise ConnectionError("line too long")
        return data.rstrip(b"\r\n")

    def check(self, user, password):
        return user == self.o.user.encode() and password == self.o.password.encode()

    async def auth(self, arg):
        parts = arg.split()
        if not parts:
            return await self.reply("501 Syntax error")
        mech = parts[0].upper()
        if mech == b"PLAIN":
            if len(parts) > 1:
                token = parts[1]
            else:
                await self.reply("334 ")
                token = await self.line()
            try:
                fields = base64.b64decode(token, validate=True).split(b"\0")
            except ValueError:
                return await self.reply("501 Bad encoding")
            ok = len(fields) == 3 and self.check(fields[1], fields[2])
        elif mech == b"LOGIN":
            try:
                if len(parts) > 1:
                    user = base64.b64decode(parts[1], validate=True)
                else:
                    await self.reply("334 VXNlcm5hbWU6")
                    user = base64.b64decode(await self.line(), validate=True)
                await self.reply("334 UGFzc3dvcmQ6")
                password = base64.b64decode(await self.line(), validate=True)
            except ValueError:
                return await self.reply("501 Bad encoding")
            ok = self.check(user, password)
        else:
            return await self.reply("504 Unrecognized authentication type")
        if ok:
            self.authed = True
            await self.reply("235 Authentication successful")
        else:
            await self.reply("535 Authentication credentials invalid")

    async def data(self):
        await self.reply("354 End data with <CR><LF>.<CR><LF>")
        chunks, size = [], 0
        while True:
            raw = await asyncio.wait_for(self.r.readline(), IDLE)
            if not raw:
                raise ConnectionError("closed in DATA")
            if raw in (b".\r\n", b".\n"):
                break
            if raw.startswith(b"."):
                raw = raw[1:]
            size += len(raw)
            if size > MAX_MESSAGE:
                raise ConnectionError("message too large")
            chunks.append(raw)
        store(self.o.dir, self.sender, self.rcpts, b"".join(chunks))
        self.reset()
        await self.reply("250 OK queued")

    async def run(self):
        await self.reply("220 localhost ESMTP test responder")
        while True:
            ln = await self.line()
            verb, _, arg = ln.partition(b" ")
            verb = verb.upper()
            if verb == b"EHLO":
                self.w.write(b"250-localhost\r\n250-AUTH PLAIN LOGIN\r\n"
                             b"250-SIZE %d\r\n250 8BITMIME\r\n" % MAX_MESSAGE)
                await self.w.drain()
            elif verb == b"HELO":
                await self.reply("250 localhost")
            elif verb == b"AUTH":
                await self.auth(arg)
            elif verb == b"MAIL":
                if not self.authed:
                    await self.reply("530 Authentication required")
                    continue
                a = address(arg, b"FROM")
                if a is None:
                    await self.reply("501 Syntax error in MAIL FROM")
                    continue
                self.reset()
                self.sender = a
                await self.reply("250 OK")
            elif verb == b"RCPT":
                a = address(arg, b"TO")
                if self.sender is None:
                    await self.reply("503 Need MAIL first")
                elif a is None:
                    await self.reply("501 Syntax error in RCPT TO")
                elif a.lower().startswith(b"reject"):
                    await self.reply("550 Mailbox unavailable")
                elif len(self.rcpts) >= MAX_RCPT:
                    await self.reply("452 Too many recipients")
                else:
                    self.rcpts.append(a)
                    await self.reply("250 OK")
            elif verb == b"DATA":
                if not self.rcpts:
                    await self.reply("503 Need RCPT first")
                else:
                    await self.data()
            elif verb == b"RSET":
                self.reset()
                await self.reply("250 OK")
            elif verb == b"NOOP":
                await self.reply("250 OK")
            elif verb == b"QUIT":
                await self.reply("221 Bye")
                return
            else:
                await self.reply("502 Command not implemented")


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--certdir", default=None)
    ap.add_argument("--user", default="vestln")
    ap.add_argument("--password", default="parol-smtp")
    opts = ap.parse_args()
    os.makedirs(opts.dir, exist_ok=True)
    cert, key = make_certificate(opts.certdir or os.path.dirname(os.path.abspath(opts.dir)))
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)

    async def handle(reader, writer):
        try:
            await Session(reader, writer, opts).run()
        except Exception:
            pass
        finally:
            try:
                writer.close()
                await asyncio.wait_for(writer.wait_closed(), 5)
            except Exception:
                pass

    server = await asyncio.start_server(handle, "127.0.0.1", opts.port, ssl=ctx,
                                        ssl_handshake_timeout=15)
    print("listening on 127.0.0.1:%d, certificate %s" % (opts.port, cert), flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
