// Statements live in core/db only: the sources outside core/db (and outside the
// tests and benchmarks) hold no SQL text. The check reads the string literals of
// every C++ source (comments skipped, adjacent literals joined as the compiler
// joins them) and looks for statement shapes, not for single words, so that the
// program's ordinary texts ("Select a file from the list") never count.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

namespace {

struct Literal {
    int line = 0;      // where its first piece starts
    QString text;
};

bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The string literals of a C++ source, adjacent pieces joined. Character literals,
// digit separators, raw strings and line splices are honoured so that a quote
// inside them never throws the reader out of step.
std::vector<Literal> stringLiterals(const QString &s)
{
    struct Token {
        bool literal = false;
        int line = 0;
        QString text;
    };
    std::vector<Token> tokens;
    const int n = int(s.size());
    int line = 1;
    auto at = [&](int k) { return k < n ? s[k] : QChar(); };

    // A quoted literal starting at the opening quote q; returns the index after it.
    auto quoted = [&](int q, QChar quote, QString *out) {
        int j = q + 1;
        while (j < n && s[j] != quote) {
            if (s[j] == QLatin1Char('\\') && j + 1 < n) {
                const QChar e = s[j + 1];
                if (e == QLatin1Char('\n')) {
                    ++line;
                } else if (out) {
                    if (e == QLatin1Char('n') || e == QLatin1Char('t') || e == QLatin1Char('r'))
                        *out += QLatin1Char(' ');
                    else
                        *out += e;
                }
                j += 2;
                continue;
            }
            if (s[j] == QLatin1Char('\n')) {   // unterminated: stop at the line's end
                ++line;
                return j + 1;
            }
            if (out)
                *out += s[j];
            ++j;
        }
        return j + 1;
    };
    auto raw = [&](int q, QString *out) {
        const int paren = int(s.indexOf(QLatin1Char('('), q + 1));
        if (paren < 0)
            return n;
        const QString end = QLatin1Char(')') + s.mid(q + 1, paren - q - 1) + QLatin1Char('"');
        int close = int(s.indexOf(end, paren + 1));
        if (close < 0)
            close = n;
        const QString body = s.mid(paren + 1, close - paren - 1);
        line += int(body.count(QLatin1Char('\n')));
        *out += body;
        return close + int(end.size());
    };
    auto literal = [&](int q, bool isRaw) {
        Token t{true, line, {}};
        const int j = isRaw ? raw(q, &t.text) : quoted(q, QLatin1Char('"'), &t.text);
        tokens.push_back(std::move(t));
        return j;
    };

    static const QStringList kPrefixes{"u8", "u", "U", "L"};
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            int e = int(s.indexOf(QStringLiteral("*/"), i + 2));
            e = e < 0 ? n : e + 2;
            line += int(QStringView(s).mid(i, e - i).count(QLatin1Char('\n')));
            i = e;
        } else if (identChar(c)) {
            const bool number = c.isDigit();
            int j = i;
            while (j < n && (identChar(s[j]) || (number && s[j] == QLatin1Char('\'') && identChar(at(j + 1)))))
                ++j;
            const QString run = s.mid(i, j - i);
            if (!number && at(j) == QLatin1Char('"') && kPrefixes.contains(run)) {
                i = literal(j, false);
            } else if (!number && at(j) == QLatin1Char('"') && run.endsWith(QLatin1Char('R'))
                       && (run.size() == 1 || kPrefixes.contains(run.chopped(1)))) {
                i = literal(j, true);
            } else if (!number && at(j) == QLatin1Char('\'') && kPrefixes.contains(run)) {
                i = quoted(j, QLatin1Char('\''), nullptr);
            } else {
                tokens.push_back({false, line, run});
                i = j;
            }
        } else if (c == QLatin1Char('"')) {
            i = literal(i, false);
        } else if (c == QLatin1Char('\'')) {
            i = quoted(i, QLatin1Char('\''), nullptr);
        } else {
            tokens.push_back({false, line, QString(c)});
            ++i;
        }
    }

    std::vector<Literal> out;
    bool joined = false;
    for (const Token &t : tokens) {
        if (!t.literal) {
            joined = false;
            continue;
        }
        if (joined)
            out.back().text += t.text;
        else
            out.push_back({t.line, t.text});
        joined = true;
    }
    return out;
}

// True when the text holds a statement. Keywords in any case; a statement needs
// what follows its keywords to be SQL too: a table name as this database writes
// them (upper case, quoted, or with an underscore), or an SQL continuation.
bool isStatement(const QString &text)
{
    static const QString kStrong = QStringLiteral("(?:\"[^\"]+\"|\\b[A-Z][A-Z0-9_$]*\\b|\\b[A-Za-z][A-Za-z0-9$]*_[A-Za-z0-9_$]*)");
    static const QString kTail = QStringLiteral(
        "(?:(?i:\\bwhere\\b[^=<>]*[=<>]|\\b(?:left|right|inner|outer|full)?\\s*join\\b|\\border\\s+by\\b|\\bgroup\\s+by\\b|\\breturning\\b|\\bvalues\\s*\\()"
        "|:[A-Za-z_]\\w*)");
    static const std::vector<QRegularExpression> kShapes = [] {
        const QStringList p{
            // select ... from TABLE, or from any name when an SQL continuation follows
            "(?i:\\bselect\\b).+?(?i:\\bfrom)\\s+" + kStrong,
            "(?i:\\bselect\\b).+?(?i:\\bfrom)\\s+\\w+.*?" + kTail,
            // a statement built in pieces: "select a, b from " + name
            "(?i:\\bselect)\\s+[^.!?]*[*,(][^.!?]*\\s(?i:from)\\s*$",
            "(?i:\\binsert\\s+into)\\s+" + kStrong,
            "(?i:\\binsert\\s+into)\\s+\\w+\\s*(?:\\(|(?i:values|select|default)\\b)",
            "(?i:\\bupdate)\\s+[\\w\"$]+\\s+(?i:set)\\s+[\\w\"$]+\\s*=",
            "(?i:\\bdelete\\s+from)\\s+" + kStrong,
            "(?i:\\bdelete\\s+from)\\s+\\w+.*?" + kTail,
            "(?i:\\bmerge\\s+into)\\s+" + kStrong,
            "(?i:\\bexecute\\s+procedure)\\s+\\w+",
            "(?i:\\bexecute\\s+(?:block|statement))\\s*(?:\\(|'|(?i:as\\b))",
            "(?i:\\b(?:create(?:\\s+or\\s+alter)?|recreate|alter|drop)\\s+(?:global\\s+temporary\\s+)?"
            "(?:table|view|procedure|trigger|generator|sequence|(?:unique\\s+)?index|domain|exception|user|role|database))\\s+"
                + kStrong,
            "(?i:\\b(?:create|recreate)\\s+table)\\s+\\w+\\s*\\(",
            "(?i:\\bgen_id)\\s*\\(",
            "(?i:\\bnext\\s+value\\s+for)\\s+\\w+",
            "(?i:\\bset\\s+generator)\\s+\\w+",
            "(?i:\\b(?:grant|revoke)\\b)[\\w\\s,]*\\s(?i:on|to|from)\\s+" + kStrong,
        };
        std::vector<QRegularExpression> v;
        for (const QString &e : p)
            v.emplace_back(e, QRegularExpression::DotMatchesEverythingOption);
        return v;
    }();
    const QString t = text.simplified();
    for (const QRegularExpression &re : kShapes)
        if (re.match(t).hasMatch())
            return true;
    return false;
}

struct Finding {
    QString file;
    int line = 0;
    QString text;
};

std::vector<Finding> statementsIn(const QString &path, const QString &shownAs)
{
    std::vector<Finding> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {{shownAs, 0, QStringLiteral("cannot be read")}};
    for (const Literal &l : stringLiterals(QString::fromUtf8(f.readAll())))
        if (isStatement(l.text))
            out.push_back({shownAs, l.line, l.text.simplified()});
    return out;
}

bool cppSource(const QString &name)
{
    for (const char *e : {".cpp", ".h", ".cc", ".cxx", ".hpp"})
        if (name.endsWith(QLatin1String(e)))
            return true;
    return false;
}

// Every C++ source of the tree, relative paths; build folders (any folder with a
// CMakeCache.txt, or named build*), hidden folders and the skipped ones left out.
QStringList sources(const QString &root, const QStringList &skipped)
{
    QStringList out;
    std::function<void(const QString &)> walk = [&](const QString &rel) {
        const QDir dir(rel.isEmpty() ? root : root + QLatin1Char('/') + rel);
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return;
        for (const QFileInfo &fi : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden,
                                                     QDir::Name)) {
            const QString r = rel.isEmpty() ? fi.fileName() : rel + QLatin1Char('/') + fi.fileName();
            if (fi.isDir()) {
                if (fi.fileName().startsWith(QLatin1Char('.')) || skipped.contains(r) || fi.isSymLink()
                    || (rel.isEmpty() && fi.fileName().startsWith(QLatin1String("build"))))
                    continue;
                walk(r);
            } else if (cppSource(fi.fileName())) {
                out << r;
            }
        }
    };
    walk(QString());
    return out;
}

QString sourceRoot() { return qEnvironmentVariable("VESTLN_SOURCE_DIR"); }

} // namespace

class TestSqlHome : public QObject {
    Q_OBJECT
private slots:
    void shapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("statement");
        const std::pair<const char *, bool> cases[] = {
            // statements the program writes, and lower-case or split forms of them
            {"select NAZVA from MESTA where ID_M=3", true},
            {"SELECT count(*) FROM SI", true},
            {"select current_timestamp from RDB$DATABASE", true},
            {"select p.x, q.y from si p left join hozn q on p.id = q.id", true},
            {"select first 1 id from users where id=:idu", true},
            {"select a, b from ", true},
            {"insert into SOOB (KTO, KOMU) values (:f0, :f1)", true},
            {"insert into log values (1, 2)", true},
            {"update SI set UDAL_DT=:dt where ID_U=:idu", true},
            {"update users set parol = :p", true},
            {"delete from FOTO where ID_FOT=:f0", true},
            {"delete from foto where id_fot = 1", true},
            {"execute procedure COPYZAPSARH (:f0, :f1)", true},
            {"EXECUTE BLOCK AS BEGIN END", true},
            {"create or alter user SYSDBA password 'x'", true},
            {"alter sequence GEN_SI_ID restart with 5", true},
            {"create table t (a integer)", true},
            {"select gen_id(GEN_SI_ID, 1) from RDB$DATABASE", true},
            {"next value for gen_si_id", true},
            {"set generator GEN_SI_ID to 0", true},
            {"grant all on SI to PUBLIC", true},
            // the program's ordinary texts
            {"Select a file from the list", false},
            {"Select the template from the folder and press OK.", false},
            {"Insert into the report", false},
            {"Update the settings", false},
            {"Delete from disk?", false},
            {"Delete the selected rows from the list?", false},
            {"Create a new table of owners", false},
            {"Create table", false},
            {"Alter the order of columns", false},
            {"Execute the procedure again", false},
            {"Grant access to the user", false},
            {"Выберите файл из списка", false},
            {"Удалить выбранные записи?", false},
            {"update-check", false},
            {"edit-select-all", false},
            {"From: ", false},
            {"Note: the time is 12:30", false},
            {"dd.MM.yyyy hh:mm:ss", false},
            {"gost:result", false},
        };
        for (const auto &[text, statement] : cases)
            QTest::newRow(text) << QString::fromUtf8(text) << statement;
    }
    void shapes()
    {
        QFETCH(QString, text);
        QFETCH(bool, statement);
        QCOMPARE(isStatement(text), statement);
    }

    // The reader finds literals where the compiler does, and nowhere else.
    void literals()
    {
        const QString src = QString::fromUtf8(
            "// select A from B in a comment\n"
            "/* delete from X\n   where 1=1 */ int n = 1'000'000;\n"
            "char q = '\"'; char e = '\\''; auto w = u8'x';\n"
            "auto s = QStringLiteral(\"select ID \"\n"
            "                        \"from SI\");\n"
            "auto r = R\"x(update SI set A=\"1\" )\" where 1)x\";\n"
            "auto t = u8\"split \\\n"
            "line\";\n"
            "auto a = \"one\" + \"two\";\n");
        const std::vector<Literal> l = stringLiterals(src);
        QCOMPARE(int(l.size()), 5);
        QCOMPARE(l[0].line, 5);
        QCOMPARE(l[0].text, QStringLiteral("select ID from SI"));
        QCOMPARE(l[1].line, 7);
        QCOMPARE(l[1].text, QStringLiteral("update SI set A=\"1\" )\" where 1"));
        QCOMPARE(l[2].line, 8);
        QCOMPARE(l[2].text, QStringLiteral("split line"));
        QCOMPARE(l[3].text, QStringLiteral("one"));     // joined only when adjacent
        QCOMPARE(l[4].line, 10);
    }

    // The check sees the statements where they belong: every file of core/db that
    // runs statements has some it can find, so a blind reader cannot pass.
    void findsTheStatementsOfCoreDb()
    {
        const QString root = sourceRoot();
        QVERIFY2(QDir(root).exists(QStringLiteral("core/db")), "VESTLN_SOURCE_DIR is not the source tree");
        QStringList blind;
        int files = 0;
        for (const QString &rel : sources(root + QStringLiteral("/core/db"), {})) {
            QFile f(root + QStringLiteral("/core/db/") + rel);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString src = QString::fromUtf8(f.readAll());
            if (!rel.endsWith(QLatin1String(".cpp"))
                || !src.contains(QRegularExpression(QStringLiteral("\\b(VypolnitZapros|VypolnitVernut|ZnachenieZaprosa|prepare|exec)\\s*\\("))))
                continue;
            ++files;
            if (statementsIn(f.fileName(), rel).empty())
                blind << rel;
        }
        QVERIFY(files >= 10);
        QVERIFY2(blind.isEmpty(), qPrintable(QStringLiteral("no statement found in ") + blind.join(QStringLiteral(", "))));
    }

    void noStatementOutsideCoreDb()
    {
        const QString root = sourceRoot();
        QVERIFY2(QDir(root).exists(QStringLiteral("core/db")), "VESTLN_SOURCE_DIR is not the source tree");
        const QStringList files = sources(root, {QStringLiteral("core/db"), QStringLiteral("tests"), QStringLiteral("bench")});
        QVERIFY(files.size() > 100);
        QStringList found;
        for (const QString &rel : files)
            for (const Finding &f : statementsIn(root + QLatin1Char('/') + rel, rel))
                found << QStringLiteral("%1:%2: %3").arg(f.file).arg(f.line).arg(f.text.left(100));
        // One line each (a long failure message would be cut), then the verdict.
        for (const QString &f : found)
            qWarning("SQL outside core/db: %s", qPrintable(f));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 statement(s) outside core/db, listed above").arg(found.size())));
    }
};

QTEST_GUILESS_MAIN(TestSqlHome)
#include "test_sql_home.moc"
