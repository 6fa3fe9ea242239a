// Text from outside (server messages, member, store, product and customer names, typed input shown
// elsewhere) must never be read as HTML: Qt's Text and the styles' labels default to AutoText,
// which renders markup and fetches <img> sources. This test reads every QML file of the module and
// holds each to the rules below, so a new screen cannot forget them.
//
// 1. Every Text, Label, TextEdit and TextArea states `textFormat: <Type>.PlainText` itself. Another
//    format needs `// rich text: <why>` on the line of the declaration or the line above it.
// 2. A style control that draws its `text` with the style's own label (Button, MenuItem, CheckBox,
//    ItemDelegate, ToolTip, ...) gives its own `contentItem`, or its `text` is a string literal.
//    The same for the attached `ToolTip.text`, a Dialog's or Page's `title` (unless it gives a
//    `header`) and a style TextField's `placeholderText`.
// 3. A ComboBox gives its own `delegate` (the style's delegate draws the entries as rich text).
// A binding that only ever passes our own texts through may say so with `// fixed text: <why>` on
// its line.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace
{

struct QmlObject {
    QString type;    // as written, e.g. "T.Label"
    int line = 0;    // 1-based line of the declaration
    QString ownText; // the body without nested objects and blocks
    bool richMarked = false;
};

// Splits a QML text into its object declarations with the text of their own bodies.
class QmlObjects
{
public:
    explicit QmlObjects(const QString &source) : m_lines(source.split(QLatin1Char('\n')))
    {
        parse(source);
    }

    const std::vector<QmlObject> &objects() const { return m_objects; }
    const QStringList &lines() const { return m_lines; }

private:
    struct Frame {
        bool isObject = false;
        size_t index = 0; // into m_objects
    };

    void appendOwn(QChar c)
    {
        if (!m_stack.empty() && m_stack.back().isObject)
            m_objects[m_stack.back().index].ownText.append(c);
    }

    // Every object being read keeps the line breaks, so its own text keeps the line numbers.
    void newLine()
    {
        for (const Frame &frame : m_stack) {
            if (frame.isObject)
                m_objects[frame.index].ownText.append(QLatin1Char('\n'));
        }
    }

    void parse(const QString &s)
    {
        static const QRegularExpression declaration(QStringLiteral(
            R"((?:^|[\s:;{\[,])([A-Z][\w]*(?:\.[A-Z][\w]*)*)(?:\s+on\s+[\w.]+)?\s*$)"));
        int line = 1;
        QString pending; // the statement text since the last '{', '}', ';' or line break
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('/')) {
                while (i + 1 < s.size() && s[i + 1] != QLatin1Char('\n'))
                    ++i;
                continue;
            }
            if (c == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
                i += 2;
                while (i + 1 < s.size() &&
                       !(s[i] == QLatin1Char('*') && s[i + 1] == QLatin1Char('/'))) {
                    if (s[i] == QLatin1Char('\n')) {
                        ++line;
                        newLine();
                    }
                    ++i;
                }
                ++i;
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
                const qsizetype start = i;
                ++i;
                while (i < s.size() && s[i] != c) {
                    if (s[i] == QLatin1Char('\\'))
                        ++i;
                    ++i;
                }
                const QString literal = s.mid(start, i - start + 1);
                for (QChar l : literal)
                    appendOwn(l);
                pending += literal;
                continue;
            }
            if (c == QLatin1Char('{')) {
                const auto match = declaration.match(pending);
                // The brace goes to the enclosing object; what follows to the new frame.
                appendOwn(QLatin1Char('{'));
                Frame frame;
                // Object literals and code blocks are not objects.
                if (match.hasMatch()) {
                    frame.isObject = true;
                    frame.index = m_objects.size();
                    QmlObject object;
                    object.type = match.captured(1);
                    object.line = line;
                    object.richMarked = marked(line, QStringLiteral("// rich text:"));
                    m_objects.push_back(object);
                }
                m_stack.push_back(frame);
                pending.clear();
                continue;
            }
            if (c == QLatin1Char('}')) {
                if (!m_stack.empty())
                    m_stack.pop_back();
                appendOwn(QLatin1Char('}'));
                pending.clear();
                continue;
            }
            if (c == QLatin1Char('\n')) {
                ++line;
                pending.clear();
                newLine();
                continue;
            }
            if (c == QLatin1Char(';'))
                pending.clear();
            else
                pending += c;
            appendOwn(c);
        }
    }

    bool marked(int line, const QString &marker) const
    {
        for (int l = line - 1; l >= line - 2 && l >= 0; --l) {
            if (l < m_lines.size() && m_lines[l].contains(marker))
                return true;
        }
        return false;
    }

    QStringList m_lines;
    std::vector<QmlObject> m_objects;
    std::vector<Frame> m_stack;
};

struct Binding {
    QString name;
    QString value;
    int line = 0; // 1-based
};

// Splits at ';' outside string literals.
QStringList statements(const QString &text)
{
    QStringList parts;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            current += c;
            if (c == QLatin1Char('\\') && i + 1 < text.size())
                current += text[++i];
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`'))
            quote = c;
        if (c == QLatin1Char(';')) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

// The bindings written directly in an object's body (nested objects and blocks left out). A
// value goes on to the next line only where an operator joins the two.
std::vector<Binding> ownBindings(const QmlObject &object)
{
    static const QRegularExpression start(QStringLiteral(R"(^\s*([A-Za-z_][\w.]*)\s*:(.*)$)"));
    static const QRegularExpression openEnd(QStringLiteral(R"(([?:+\-*/=(,\[]|&&|\|\|)\s*$)"));
    static const QRegularExpression joiningStart(QStringLiteral(R"(^\s*([?:+\-*/.)\]]|&&|\|\|))"));
    std::vector<Binding> bindings;
    bool open = false; // the last binding's value may go on
    int line = object.line;
    int depth = 0;
    for (const QString &raw : object.ownText.split(QLatin1Char('\n'))) {
        QString own; // this line at the object's own level, nested parts as "{}"
        for (QChar c : raw) {
            if (c == QLatin1Char('{')) {
                if (depth++ == 0)
                    own += QStringLiteral("{}");
            } else if (c == QLatin1Char('}')) {
                --depth;
            } else if (depth == 0) {
                own += c;
            }
        }
        for (const QString &statement : statements(own)) {
            if (statement.trimmed().isEmpty())
                continue;
            const auto match = start.match(statement);
            const bool goesOn = open && !bindings.empty() &&
                                (openEnd.match(bindings.back().value).hasMatch() ||
                                 joiningStart.match(statement).hasMatch());
            if (goesOn) {
                bindings.back().value += QLatin1Char(' ') + statement.trimmed();
            } else if (match.hasMatch()) {
                bindings.push_back({match.captured(1), match.captured(2).trimmed(), line});
                open = true;
            } else {
                open = false;
            }
        }
        ++line;
    }
    return bindings;
}

QString lastPart(const QString &type)
{
    return type.section(QLatin1Char('.'), -1);
}

bool isStringLiteral(const QString &value)
{
    static const QRegularExpression literal(
        QStringLiteral(R"(^(?:qsTr\(\s*)?(?:"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*')\s*\)?$)"));
    return literal.match(value.trimmed()).hasMatch();
}

struct Finding {
    QString file;
    int line;
    QString what;
};

std::vector<Finding> check(const QString &file, const QString &source)
{
    static const QSet<QString> textTypes = {QStringLiteral("Text"), QStringLiteral("Label"),
                                            QStringLiteral("TextEdit"), QStringLiteral("TextArea")};
    // The styles' controls whose `text` the style draws with a label of its own.
    static const QSet<QString> labelledControls = {
        QStringLiteral("Button"),        QStringLiteral("ToolButton"),
        QStringLiteral("RoundButton"),   QStringLiteral("DelayButton"),
        QStringLiteral("MenuItem"),      QStringLiteral("MenuBarItem"),
        QStringLiteral("ItemDelegate"),  QStringLiteral("CheckDelegate"),
        QStringLiteral("RadioDelegate"), QStringLiteral("SwitchDelegate"),
        QStringLiteral("SwipeDelegate"), QStringLiteral("TabButton"),
        QStringLiteral("CheckBox"),      QStringLiteral("RadioButton"),
        QStringLiteral("Switch"),        QStringLiteral("ToolTip"),
        QStringLiteral("GroupBox")};

    std::vector<Finding> findings;
    const QmlObjects parsed(source);
    const auto fixedMarked = [&](int line) {
        return line - 1 < parsed.lines().size() &&
               parsed.lines()[line - 1].contains(QLatin1String("// fixed text:"));
    };
    for (const QmlObject &object : parsed.objects()) {
        const QString type = lastPart(object.type);
        const bool styled = !object.type.contains(QLatin1Char('.')); // T.Button etc. draw nothing
        const auto bindings = ownBindings(object);
        const auto binding = [&](const QString &name) -> const Binding * {
            for (const Binding &b : bindings) {
                if (b.name == name)
                    return &b;
            }
            return nullptr;
        };
        const auto needLiteral = [&](const QString &name, const QString &why) {
            const Binding *b = binding(name);
            if (b && !isStringLiteral(b->value) && !fixedMarked(b->line))
                findings.push_back({file, b->line, object.type + QLatin1Char(' ') + name + why});
        };

        if (textTypes.contains(type)) {
            const Binding *format = binding(QStringLiteral("textFormat"));
            const bool plain = format && format->value.endsWith(QLatin1String(".PlainText"));
            if (!plain && !object.richMarked)
                findings.push_back({file, object.line,
                                    object.type + QStringLiteral(" without textFormat PlainText")});
        }
        if (styled && labelledControls.contains(type) && !binding(QStringLiteral("contentItem")))
            needLiteral(QStringLiteral("text"), QStringLiteral(": the style's label reads HTML "
                                                               "(give a contentItem)"));
        if (styled && type == QLatin1String("ComboBox") && !binding(QStringLiteral("delegate")))
            findings.push_back(
                {file, object.line, QStringLiteral("ComboBox without its own delegate")});
        if (styled && (type == QLatin1String("Dialog") || type == QLatin1String("Page")) &&
            !binding(QStringLiteral("header")))
            needLiteral(QStringLiteral("title"),
                        QStringLiteral(": the style's header reads HTML (give a header)"));
        if (styled && (type == QLatin1String("TextField") || type == QLatin1String("TextArea")))
            needLiteral(QStringLiteral("placeholderText"),
                        QStringLiteral(": the style's placeholder reads HTML"));
        for (const Binding &b : bindings) {
            if ((b.name == QLatin1String("ToolTip.text") ||
                 b.name == QLatin1String("T.ToolTip.text")) &&
                !isStringLiteral(b.value) && !fixedMarked(b.line))
                findings.push_back(
                    {file, b.line, b.name + QStringLiteral(": the style's tool tip reads HTML")});
        }
    }
    return findings;
}

std::string report(const std::vector<Finding> &findings)
{
    std::string text;
    for (const Finding &f : findings)
        text += (f.file + QLatin1Char(':') + QString::number(f.line) + QStringLiteral(": ") +
                 f.what + QLatin1Char('\n'))
                    .toStdString();
    return text;
}

TEST(QmlTextRules, TheCheckFindsEachKindOfFault)
{
    struct Case {
        const char *qml;
        size_t findings;
    } cases[] = {
        {"Text { text: name }", 1},
        {"Text { text: name; textFormat: Text.PlainText }", 0},
        {"Label {\n    text: name\n    textFormat: Label.PlainText\n}", 0},
        {"T.Label { text: name }", 1},
        {"Item {\n    contentItem: Text {\n        text: name\n    }\n}", 1},
        {"// rich text: our own help page\nText { textFormat: Text.RichText }", 0},
        {"Text { textFormat: Text.StyledText }", 1},
        // A nested object's binding is not the outer Text's.
        {"Text {\n    Item { textFormat: Text.PlainText }\n}", 1},
        {"Text {\n    function f() { return { textFormat: 1 } }\n    textFormat: Text.PlainText\n}",
         0},
        {"Button { text: \"Save\" }", 0},
        {"Button { text: qsTr(\"Save\") }", 0},
        {"Button { text: model.name }", 1},
        {"Button {\n    text: model.name\n    contentItem: Text { text: parent.text; textFormat: "
         "Text.PlainText }\n}",
         0},
        {"Button {\n    text: model.name // fixed text: the caller's own labels\n}", 0},
        {"T.Button { text: model.name }", 0},
        {"MenuItem { text: \"a\" + name }", 1},
        {"Item { ToolTip.text: name }", 1},
        {"Item { T.ToolTip.text: \"Close\" }", 0},
        {"ComboBox { model: names }", 1},
        {"ComboBox { model: names; delegate: MenuItem { contentItem: Text { textFormat: "
         "Text.PlainText } } }",
         0},
        {"Dialog { title: name }", 1},
        {"Dialog { title: \"Sign out?\" }", 0},
        {"TextField { placeholderText: hint }", 1},
        {"Item { property string label: \"{\"\n    Text { text: label }\n}", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.qml);
        const auto findings = check(QStringLiteral("case.qml"), QString::fromUtf8(c.qml));
        EXPECT_EQ(findings.size(), c.findings) << report(findings);
    }
}

// The program's sources: <VIDIVO_SOURCE_DIR>/src.
QDir sourceTree()
{
    return QDir(QString::fromLocal8Bit(qgetenv("VIDIVO_SOURCE_DIR")) + QStringLiteral("/src"));
}

// Calls `visit(path, text)` for every QML file under `src`; returns how many there were.
template <typename Visit> int forEachQmlFile(const QDir &src, Visit visit)
{
    int files = 0;
    QDirIterator it(src.absolutePath(), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        ++files;
        visit(path, QString::fromUtf8(file.readAll()));
    }
    return files;
}

TEST(QmlTextRules, EveryQmlFileOfTheModuleDrawsOutsideTextAsPlainText)
{
    const QDir src = sourceTree();
    ASSERT_TRUE(src.exists()) << "VIDIVO_SOURCE_DIR names the source tree";
    std::vector<Finding> findings;
    const int files = forEachQmlFile(src, [&](const QString &path, const QString &text) {
        const auto found = check(src.relativeFilePath(path), text);
        findings.insert(findings.end(), found.begin(), found.end());
    });
    EXPECT_GT(files, 10);
    EXPECT_TRUE(findings.empty()) << report(findings);
}

// The module's own type names: its QML files and the C++ types it registers.
QSet<QString> moduleTypeNames(const QDir &src)
{
    QSet<QString> names;
    static const QRegularExpression named(QStringLiteral(R"(QML_NAMED_ELEMENT\((\w+)\))"));
    static const QRegularExpression registered(
        QStringLiteral(R"(class\s+(\w+)[^{;]*\{[^}]*?\b(QML_ELEMENT|QML_SINGLETON)\b)"));
    QDirIterator it(src.absolutePath(), {QStringLiteral("*.qml"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".qml"))) {
            names.insert(QFileInfo(path).completeBaseName());
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = named.globalMatch(text); m.hasNext();)
            names.insert(m.next().captured(1));
        if (!text.contains(QLatin1String("QML_NAMED_ELEMENT"))) {
            for (auto m = registered.globalMatch(text); m.hasNext();)
                names.insert(m.next().captured(1));
        }
    }
    return names;
}

// qmllint reads each file inside the module, where the module's types resolve without an
// import; at run time a file in a subfolder sees only its own folder, so a missing
// "import Vidivo" turns every use into a ReferenceError or an unknown type.
TEST(QmlTextRules, EveryFileUsingTheModulesTypesImportsTheModule)
{
    const QDir src = sourceTree();
    ASSERT_TRUE(src.exists()) << "VIDIVO_SOURCE_DIR names the source tree";
    const QSet<QString> names = moduleTypeNames(src);
    ASSERT_TRUE(names.contains(QStringLiteral("AppTheme")));
    ASSERT_TRUE(names.contains(QStringLiteral("AppButton")));
    static const QRegularExpression use(QStringLiteral(R"(\b([A-Z]\w*)\s*(\{|\.))"));
    static const QRegularExpression imports(QStringLiteral(R"(^import Vidivo\s*$)"),
                                            QRegularExpression::MultilineOption);
    QStringList faults;
    forEachQmlFile(src, [&](const QString &path, const QString &text) {
        if (imports.match(text).hasMatch())
            return;
        for (auto m = use.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            if (names.contains(name) && name != QFileInfo(path).completeBaseName())
                faults << src.relativeFilePath(path) + QStringLiteral(": ") + name;
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
