#!/usr/bin/python3
"""Reads the exports made by test_export_readers with readers of each format and compares
them with the data (meta.json in the same folder). Exit 0: all found; 1: a failure (the
lines say what); 77: a reader is not installed.

Modes: "readers" (openpyxl, xlrd, python-docx, dbfread, poppler, plain Python) and
"office" (LibreOffice page counts of the DOCX and RTF against the PDF)."""
import csv
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

D = sys.argv[1]
MODE = sys.argv[2] if len(sys.argv) > 2 else 'readers'
META = json.load(open(os.path.join(D, 'meta.json'), encoding='utf-8'))
INST = META['expect']['instruments']
LOG = META['expect']['log']
REP = META['reports']
FAILS = []


def p(name):
    return os.path.join(D, name)


def check(cond, msg):
    if not cond:
        FAILS.append(msg)


def iso(s):
    return datetime.date.fromisoformat(s) if s else None


def title(rep):
    return REP[rep]['title']


def pdf_pages(path):
    out = subprocess.run(['pdfinfo', path], capture_output=True, text=True).stdout
    m = re.search(r'^Pages:\s+(\d+)', out, re.M)
    return int(m.group(1)) if m else -1


# ---------------------------------------------------------------- spreadsheets

def check_xlsx():
    import openpyxl
    for rep in ('spis', 'kart', 'log'):
        wb = openpyxl.load_workbook(p(rep + '.xlsx'))
        ws = wb.active
        check(wb.properties.title == title(rep), f'{rep}.xlsx: document title {wb.properties.title!r}')
        check(ws.title == title(rep)[:31], f'{rep}.xlsx: sheet name {ws.title!r}')
        # The title memo is one merged range over several columns, not a narrow cell.
        cells = {c.value: c for row in ws.iter_rows() for c in row if c.value is not None}
        head = 'ООО «Весталон-Метрология»' if rep != 'log' else title(rep)
        if rep != 'kart':
            c = cells.get(head)
            check(c is not None and any(c.coordinate in r and r.max_col - r.min_col >= 3 for r in ws.merged_cells.ranges),
                  f'{rep}.xlsx: title {head!r} not merged over columns')
        check(abs(ws.page_margins.left - 10 / 25.4) < 0.02, f'{rep}.xlsx: left margin {ws.page_margins.left}')
    wb = openpyxl.load_workbook(p('spis.xlsx'))
    ws = wb.active
    check(ws.page_setup.orientation == 'landscape', f'spis.xlsx: orientation {ws.page_setup.orientation}')
    check(ws.row_breaks.count >= 1, 'spis.xlsx: no page breaks')
    rows = list(ws.iter_rows())
    for inst in INST:
        row = next((r for r in rows if any(c.value == inst['name'] for c in r)), None)
        if row is None:
            FAILS.append(f'spis.xlsx: no row of {inst["name"]!r}')
            continue
        vals = [c.value for c in row]
        check(inst['serial'] in vals, f'spis.xlsx: serial {inst["serial"]!r} (a text) of {inst["name"]}: {vals}')
        dates = [c for c in row if isinstance(c.value, datetime.datetime)]
        check(any(c.value.date() == iso(inst['verified']) and 'dd' in c.number_format for c in dates),
              f'spis.xlsx: verification date of {inst["name"]} not a date: {vals}')
        check(any(isinstance(v, (int, float)) and not isinstance(v, bool) and v == inst['period'] for v in vals),
              f'spis.xlsx: period of {inst["name"]} not a number: {vals}')
        if inst['range']:
            check(inst['range'] in vals, f'spis.xlsx: range {inst["range"]!r} of {inst["name"]}: {vals}')
        else:
            check(not any(isinstance(v, str) and re.fullmatch(r'[\s0.-]*-[\s0.-]*', v) for v in vals),
                  f'spis.xlsx: an instrument without ranges prints a range: {vals}')
        if not inst['repaired']:
            check(not any(v == '' for v in vals), 'spis.xlsx: empty strings written')
    # Event log: times as date-times.
    ws = openpyxl.load_workbook(p('log.xlsx')).active
    times = [c.value for row in ws.iter_rows() for c in row if isinstance(c.value, datetime.datetime)]
    check(datetime.datetime(2026, 11, 17, 23, 59, 59) in times, f'log.xlsx: event times {times}')
    # Card: the long note whole.
    ws = openpyxl.load_workbook(p('kart.xlsx')).active
    texts = [c.value for row in ws.iter_rows() for c in row if isinstance(c.value, str)]
    check(INST[0]['note'] in texts, 'kart.xlsx: the long note is not whole')


def check_xls():
    import xlrd
    for rep in ('spis', 'kart'):
        book = xlrd.open_workbook(p(rep + '.xls'), formatting_info=True)
        sh = book.sheet_by_index(0)
        check(sh.name == title(rep)[:31], f'{rep}.xls: sheet name {sh.name!r}')
        if rep == 'kart':
            vals = [sh.cell_value(r, c) for r in range(sh.nrows) for c in range(sh.ncols)]
            check(INST[0]['note'] in vals, f'kart.xls: the 299-character note comes back as {[v for v in vals if isinstance(v, str) and v.startswith("Поверка")]}')
            continue
        hit = [(r, c) for r in range(sh.nrows) for c in range(sh.ncols) if sh.cell_value(r, c) == 'ООО «Весталон-Метрология»']
        check(hit and any(rlo <= hit[0][0] < rhi and clo <= hit[0][1] < chi and chi - clo >= 3
                          for rlo, rhi, clo, chi in sh.merged_cells), 'spis.xls: title not merged')
        for inst in INST:
            r = next((r for r in range(sh.nrows) if inst['name'] in sh.row_values(r)), None)
            if r is None:
                FAILS.append(f'spis.xls: no row of {inst["name"]!r}')
                continue
            cells = sh.row(r)
            dates = [xlrd.xldate.xldate_as_datetime(c.value, book.datemode).date() for c in cells if c.ctype == xlrd.XL_CELL_DATE]
            check(iso(inst['verified']) in dates, f'spis.xls: verification date of {inst["name"]} not a date: {cells}')
            check(any(c.ctype == xlrd.XL_CELL_NUMBER and c.value == inst['period'] for c in cells), f'spis.xls: period of {inst["name"]}: {cells}')
            check(any(c.ctype == xlrd.XL_CELL_TEXT and c.value == inst['serial'] for c in cells), f'spis.xls: serial of {inst["name"]}: {cells}')


def check_xml():
    ns = {'ss': 'urn:schemas-microsoft-com:office:spreadsheet', 'x': 'urn:schemas-microsoft-com:office:excel',
          'o': 'urn:schemas-microsoft-com:office:office'}
    root = ET.parse(p('spis.xml')).getroot()
    ws = root.find('ss:Worksheet', ns)
    check(ws.get('{%s}Name' % ns['ss']) == title('spis')[:31], f'spis.xml: sheet name {ws.get("{%s}Name" % ns["ss"])!r}')
    t = root.find('o:DocumentProperties/o:Title', ns)
    check(t is not None and t.text == title('spis'), 'spis.xml: document title')
    lay = ws.find('x:WorksheetOptions/x:PageSetup/x:Layout', ns)
    check(lay is not None and lay.get('{%s}Orientation' % ns['x']) == 'Landscape', 'spis.xml: orientation')
    cells = ws.findall('.//ss:Cell', ns)
    data = [(c, c.find('ss:Data', ns)) for c in cells]
    typed = {(d.get('{%s}Type' % ns['ss']), d.text) for c, d in data if d is not None}
    for inst in INST:
        check(('DateTime', inst['verified'] + 'T00:00:00.000') in typed, f'spis.xml: date of {inst["name"]}')
        check(('Number', str(inst['period'])) in typed, f'spis.xml: period of {inst["name"]}')
        check(('String', inst['serial']) in typed, f'spis.xml: serial of {inst["name"]}')
    head = [c for c, d in data if d is not None and d.text == 'ООО «Весталон-Метрология»']
    check(head and int(head[0].get('{%s}MergeAcross' % ns['ss'], '0')) >= 3, 'spis.xml: title not merged')


def check_dbf():
    import dbfread
    t = dbfread.DBF(p('spis.dbf'), load=True)
    types = {f.name: f.type for f in t.fields}
    recs = t.records
    check(len(recs) == len(INST), f'spis.dbf: {len(recs)} records for {len(INST)} instruments')
    for inst, rec in zip(INST, recs):
        vals = list(rec.values())
        check(inst['name'] in vals, f'spis.dbf: name of {inst["name"]}: {vals}')
        check(inst['serial'] in vals, f'spis.dbf: serial of {inst["name"]} (a text): {vals}')
        dk = [k for k, v in rec.items() if v == iso(inst['verified'])]
        check(dk and types[dk[0]] == 'D', f'spis.dbf: verification date of {inst["name"]}: {vals}')
        nk = [k for k, v in rec.items() if isinstance(v, (int, float)) and v == inst['period']]
        check(nk and types[nk[0]] == 'N', f'spis.dbf: period of {inst["name"]}: {vals}')
        if not inst['range']:
            check(not any(isinstance(v, str) and v.strip() in ('-', '0 - 0') for v in vals), f'spis.dbf: a range without ranges: {vals}')


# ---------------------------------------------------------------- word processors

def check_docx():
    import docx
    for rep in ('spis', 'kart', 'grafpov'):
        doc = docx.Document(p(rep + '.docx'))
        check(doc.core_properties.title == title(rep), f'{rep}.docx: title {doc.core_properties.title!r}')
        check(len(doc.tables) == REP[rep]['pages'], f'{rep}.docx: {len(doc.tables)} tables for {REP[rep]["pages"]} pages')
        spans, sizes, texts = [], {}, []
        for tbl in doc.tables:
            for tr in tbl._tbl.tr_lst:
                spans += [tc.grid_span for tc in tr.tc_lst]
        body = doc.element.body
        W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
        for r in body.iter(W + 'r'):
            t = ''.join(x.text or '' for x in r.iter(W + 't'))
            sz = r.find(W + 'rPr/' + W + 'sz')
            if t:
                sizes[t] = int(sz.get(W + 'val')) / 2 if sz is not None else None
                texts.append(t)
        check(max(spans) > 1, f'{rep}.docx: no merged cells')
        check(any(b.get(W + 'val') == 'single' for b in body.iter(W + 'bottom')), f'{rep}.docx: no frames')
        if rep == 'spis':
            check(sizes.get(INST[0]['name']) == 8, f'spis.docx: data font {sizes.get(INST[0]["name"])} pt, the report has 8')
            check(sizes.get('ООО «Весталон-Метрология»') == 11, 'spis.docx: title font size')
        if rep == 'kart':
            check(sizes.get('Наименование:') == 9, f'kart.docx: label font {sizes.get("Наименование:")}')
            check(' '.join(INST[0]['note'].split()) in ' '.join(' '.join(texts).split()), 'kart.docx: the note is not whole')


def office_pages():
    """LibreOffice lays out the DOCX and RTF on as many pages as the PDF has."""
    names = [f'{r}.{e}' for r in ('spis', 'kart', 'grafpov', 'grafto') for e in ('docx', 'rtf')]
    with tempfile.TemporaryDirectory() as out, tempfile.TemporaryDirectory() as prof:
        # Files of one base name would overwrite each other: convert from copies named apart.
        src = []
        for n in names:
            dst = os.path.join(prof, n.replace('.', '_') + '.' + n.split('.')[1])
            with open(p(n), 'rb') as a, open(dst, 'wb') as b:
                b.write(a.read())
            src.append(dst)
        env = dict(os.environ, HOME=prof)
        subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + prof + '/u', '--convert-to', 'pdf',
                        '--outdir', out] + src, capture_output=True, env=env, timeout=280)
        for n in names:
            rep = n.split('.')[0]
            got = pdf_pages(os.path.join(out, n.replace('.', '_') + '.pdf'))
            check(got == REP[rep]['pages'], f'{n}: LibreOffice shows {got} pages, the PDF has {REP[rep]["pages"]}')
            check(pdf_pages(p(rep + '.pdf')) == REP[rep]['pages'], f'{rep}.pdf page count')


# ---------------------------------------------------------------- the rest

def whole(text, value):
    return re.search(r'(?<!\S)' + re.escape(value) + r'(?!\S)', text) is not None


def check_text():
    t = open(p('spis.txt'), encoding='utf-8').read()
    check(t.count('\f') == REP['spis']['pages'] - 1, 'spis.txt: page breaks')
    lines = t.splitlines()
    for inst in INST:
        # The row of the instrument; a long name may wrap within its column onto the next lines.
        i = next((i for i, l in enumerate(lines) if whole(l, inst['serial'])), None)
        if i is None:
            FAILS.append(f'spis.txt: serial {inst["serial"]!r} not whole')
            continue
        line = lines[i]
        for v in (iso(inst['verified']).strftime('%d.%m.%Y'), iso(inst['made']).strftime('%d.%m.%Y')):
            check(whole(line, v), f'spis.txt: {v!r} not whole in {line!r}')
        check(all(any(whole(l, w) for l in lines[i:i + 3]) for w in inst['name'].split()), f'spis.txt: name {inst["name"]!r} at {line!r}')
        if inst['range']:
            check(inst['range'] in line, f'spis.txt: range {inst["range"]!r} in {line!r}')
        else:
            check(' - ' not in line.replace(inst['name'], ''), f'spis.txt: a range without ranges: {line!r}')
    t = open(p('log.txt'), encoding='utf-8').read()
    for time, comp, user, action in LOG:
        check(whole(t, time.split(' ')[0]) and time in t, f'log.txt: time {time!r} not whole')
        check(action in t, f'log.txt: {action!r}')
    t = open(p('kart.txt'), encoding='utf-8').read()
    check(' '.join(INST[0]['note'].split()) in ' '.join(t.split()), 'kart.txt: the note is not whole')


def check_csv():
    rows = list(csv.reader(open(p('spis.csv'), encoding='utf-8-sig', newline=''), delimiter=';'))
    for inst in INST:
        row = next((r for r in rows if inst['name'] in r), None)
        check(row is not None and inst['serial'] in row and iso(inst['verified']).strftime('%d.%m.%Y') in row, f'spis.csv: {inst["name"]}: {row}')


def check_titles():
    for rep in ('spis', 'kart', 'log'):
        info = subprocess.run(['pdfinfo', p(rep + '.pdf')], capture_output=True, text=True).stdout
        check(re.search(r'^Title:\s+' + re.escape(title(rep)) + '$', info, re.M), f'{rep}.pdf: title line in {info[:200]!r}')
        html = open(p(rep + '.html'), encoding='utf-8').read()
        check(f'<title>{title(rep)}</title>' in html, f'{rep}.html: title')


def check_pptx():
    z = zipfile.ZipFile(p('kart.pptx'))
    xml_parts = [i for i in z.infolist() if i.filename.endswith('.xml')]
    check(all(i.compress_type == zipfile.ZIP_DEFLATED for i in xml_parts), 'kart.pptx: parts stored uncompressed')
    slide = z.read('ppt/slides/slide1.xml').decode('utf-8')
    # Nine label rows, each value underlined: a line per underline.
    check(slide.count('<p:cxnSp>') >= 9, f'kart.pptx: {slide.count("<p:cxnSp>")} lines on the card')
    check(f'<dc:title>{title("kart")}</dc:title>' in z.read('docProps/core.xml').decode('utf-8'), 'kart.pptx: title')


if MODE == 'office':
    office_pages()
else:
    try:
        import openpyxl  # noqa: F401
        import xlrd  # noqa: F401
        import docx  # noqa: F401
        import dbfread  # noqa: F401
    except ImportError as e:
        print(e)
        sys.exit(77)
    for f in (check_xlsx, check_xls, check_xml, check_dbf, check_docx, check_text, check_csv, check_titles, check_pptx):
        try:
            f()
        except Exception as e:  # a reader that cannot open the file is a failure too
            FAILS.append(f'{f.__name__}: {type(e).__name__}: {e}')

for f in FAILS:
    print('FAIL:', f)
print(f'{len(FAILS)} problems' if FAILS else 'all found')
sys.exit(1 if FAILS else 0)
