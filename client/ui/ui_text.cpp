// Texts at work: the translation table and its fill, hex, effect and number texts, packaged files.
#include "client/ui/ui_text.h"

#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include "rules/base/hex.h"

namespace {

// Looks up texts by key in one static table, fills their {name} placeholders and writes hexes,
// effects and numbers as text. Each load replaces the whole table; if none has happened, the first
// t() loads the default one. That file is found through packaged_path(), so use_packaged_root()
// must be called before the first t() to have a say in it. The table and the root are shared by
// all callers and have no lock.
struct Table {
    bool loaded = false;
    QHash<QString, QString> texts;
};

Table& table() {
    static Table t;
    return t;
}

QString& packaged_root() {
    static QString root;
    return root;
}

// A value as it reads in a text: text as is, whole numbers in plain decimal.
QString value_text(const Value& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    // Tested before the signed case because is_number_integer() is also true for unsigned values,
    // and one above the int64_t range would come out wrong.
    if (v.is_number_unsigned()) return QString::number(v.get<uint64_t>());
    if (v.is_number_integer()) return QString::number(v.get<int64_t>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 3.0 reads "3" and 2.5 stays "2.5". Below 1e15 the cast to int64_t is exact; larger
        // values take the general form further down.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) {
            return QString::number(static_cast<int64_t>(d));
        }
        return QString::number(d);
    }
    if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.is_null()) return {};
    // Broken UTF-8 inside the value is replaced, where the default handler would throw.
    return QString::fromStdString(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Fills {name} placeholders from `values`, scanning the text once: what a value brings in is
// never read again as a placeholder.
QString fill(const QString& text, const Value& values) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        qsizetype close = open + 1;
        while (close < text.size() && text[close] != QLatin1Char('}') &&
               text[close] != QLatin1Char('{')) {
            ++close;
        }
        // A brace that is not closed before the next one is plain text. In "{a {b}" the scan stops
        // at the second brace, copies "{a " and goes on from there, so {b} is still filled.
        if (close >= text.size() || text[close] == QLatin1Char('{')) {
            out += QStringView(text).mid(open, close - open);
            i = close;
            continue;
        }
        const std::string name = text.mid(open + 1, close - open - 1).toStdString();
        if (const Value* v = Val::find(values, name)) {
            out += value_text(*v);
        } else {
            // An unknown name keeps its braces, so the gap shows in the text.
            out += QStringView(text).mid(open, close - open + 1);
        }
        i = close + 1;
    }
    return out;
}

}  // namespace

bool UiKit::load_translations(const QString& path) {
    Table& tab = table();
    // Set before the file is read, so that a missing file is not looked for again at each t().
    tab.loaded = true;
    tab.texts.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // With exceptions off, broken JSON gives a discarded value, which fails the is_object() test
    // below.
    const Value data = Value::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!data.is_object()) return false;
    for (const auto& [key, text] : data.items()) {
        if (text.is_string()) {
            tab.texts.insert(QString::fromStdString(key),
                             QString::fromStdString(text.get<std::string>()));
        }
    }
    return true;
}

bool UiKit::load_default_translations() {
    return load_translations(packaged_path(QStringLiteral("translations/en.json")));
}

QString UiKit::t(const char* key, const Value& values) {
    return t(QString::fromLatin1(key), values);
}

QString UiKit::t(const QString& key, const Value& values) {
    if (!table().loaded) load_default_translations();
    const auto it = table().texts.constFind(key);
    const QString text = it == table().texts.constEnd() ? key : *it;
    // Without values the text is returned unscanned, placeholders included.
    if (!values.is_object() || values.empty()) return text;
    return fill(text, values);
}

QString UiKit::hex_name(int64_t cell, int64_t width) {
    if (width <= 0 || cell < 0) return QStringLiteral("?");
    return QStringLiteral("%1-%2").arg(Hex::cell_col(cell, width)).arg(Hex::cell_row(cell, width));
}

QString UiKit::effects_text(const Value& effects) {
    if (!effects.is_object()) return {};
    QStringList parts;
    for (const auto& [name, amount] : effects.items()) {
        const int64_t v = Val::to_int(amount);
        // The sign is part of the filled text: an effect "income" of 2 looks up EFFECT_INCOME and
        // puts "+2" in place of {v}.
        Value values = {{"v", signed_number(v).toStdString()}};
        parts << t(QStringLiteral("EFFECT_") + QString::fromStdString(name).toUpper(), values);
    }
    return parts.join(QStringLiteral(", "));
}

QColor UiKit::seat_color(int64_t seat) {
    if (seat < 0) return EDGE;
    // The 8 is the size of SEATS, so colours repeat: seat 9 gets the colour of seat 1. The two
    // must change together.
    return SEATS[static_cast<size_t>(seat % 8)];
}

QString UiKit::number(int64_t value) {
    return QString::number(value);
}

QString UiKit::signed_number(int64_t value) {
    return value >= 0 ? QStringLiteral("+") + QString::number(value) : QString::number(value);
}

QString UiKit::packaged_path(const QString& relative) {
    // A root that lacks the file does not end the search; the next places are still tried.
    if (!packaged_root().isEmpty()) {
        const QString p = QDir(packaged_root()).filePath(relative);
        if (QFileInfo::exists(p)) return p;
    }
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(relative);
        if (QFileInfo::exists(beside)) return beside;
    }
    // The last candidate is returned without a check, so callers must cope with a file that is not
    // there.
    return QDir(QStringLiteral(SO_SOURCE_DIR)).filePath(relative);
}

void UiKit::use_packaged_root(const QString& root) {
    packaged_root() = root;
}
