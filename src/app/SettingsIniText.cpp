#include "app/SettingsIniText.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <map>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool IsPlainNameCharacter(ushort ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' ||
           ch == '.';
}

bool IsHexDigit(ushort ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// A group's or a key's name: '/' becomes '\', any other character but letters, digits, '_', '-'
// and '.' becomes %XX, or %UXXXX beyond Latin-1 (a blank is %20).
void AppendName(const QString& name, QByteArray& text)
{
    for (const QChar character : name) {
        const ushort ch = character.unicode();
        if (ch == '/') {
            text += '\\';
        } else if (IsPlainNameCharacter(ch)) {
            text += static_cast<char>(ch);
        } else {
            text += ch <= 0xFF ? "%" : "%U";
            for (int shift = ch <= 0xFF ? 4 : 12; shift >= 0; shift -= 4)
                text += kHexDigits[(ch >> shift) & 0xF];
        }
    }
}

// One value's text: control characters and everything beyond ASCII as escapes, and quotes
// around a text that holds a separator (';', ',', '=') or begins or ends with a blank. The
// reader takes every hex digit after "\x" (and octal ones after "\0") as part of the escape, so
// the digits right after one are escaped too.
void AppendText(const QString& value, QByteArray& text)
{
    const int start = text.size();
    bool needsQuotes = false;
    bool escapeNextDigit = false;
    for (const QChar character : value) {
        const ushort ch = character.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (escapeNextDigit && IsHexDigit(ch)) {
            text += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextDigit = false;
        switch (ch) {
        case '\0':
            text += "\\0";
            escapeNextDigit = true;
            break;
        case '\a': text += "\\a"; break;
        case '\b': text += "\\b"; break;
        case '\f': text += "\\f"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        case '\v': text += "\\v"; break;
        case '"':
        case '\\':
            text += '\\';
            text += static_cast<char>(ch);
            break;
        default:
            if (ch <= 0x1F || ch >= 0x7F) {
                text += "\\x" + QByteArray::number(ch, 16);
                escapeNextDigit = true;
            } else {
                text += static_cast<char>(ch);
            }
        }
    }
    if (needsQuotes || (text.size() > start && (text.at(start) == ' ' || text.back() == ' '))) {
        text.insert(start, '"');
        text += '"';
    }
}

// The value as QSettings puts it in words: plain for texts, numbers and truth values (a text
// that begins with '@' gets a second one), tagged for byte arrays, rectangles, sizes and points,
// and the value's stream for any other type.
QString ValueWords(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType: return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("@ByteArray(") + QString::fromLatin1(bytes.constData(), bytes.size()) + QLatin1Char(')');
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence: {
        QString words = value.toString();
        if (words.contains(QChar::Null))
            return QStringLiteral("@String(") + words + QLatin1Char(')');
        if (words.startsWith(QLatin1Char('@')))
            words.prepend(QLatin1Char('@'));
        return words;
    }
    case QMetaType::QRect: {
        const QRect rect = value.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    }
    case QMetaType::QSize: {
        const QSize size = value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(size.width()).arg(size.height());
    }
    case QMetaType::QPoint: {
        const QPoint point = value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(point.x()).arg(point.y());
    }
    default: {
        // A time keeps its zone only in the later stream format.
        const bool isTime = value.userType() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(isTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return QLatin1String(isTime ? "@DateTime(" : "@Variant(") +
               QString::fromLatin1(bytes.constData(), bytes.size()) + QLatin1Char(')');
    }
    }
}

// A list (but a list of one value that is not a text list) as its items' texts with ", "
// between them; an empty list reads back as no value, which gives an empty list again.
void AppendValue(const QVariant& value, QByteArray& text)
{
    const int type = value.userType();
    if (type != QMetaType::QStringList && (type != QMetaType::QVariantList || value.toList().size() == 1)) {
        AppendText(ValueWords(value), text);
        return;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty())
        text += "@Invalid()";
    for (int index = 0; index < items.size(); ++index) {
        if (index != 0)
            text += ", ";
        AppendText(ValueWords(items[index]), text);
    }
}

} // namespace

QByteArray SettingsIniText(const QVariantMap& values)
{
    // The first part of a key names its section, the rest its line; both in the order of their
    // names, as QSettings writes a new file.
    std::map<QString, QVariantMap> sections;
    for (auto value = values.constBegin(); value != values.constEnd(); ++value) {
        const int slash = value.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : value.key().left(slash);
        sections[section].insert(value.key().mid(slash + 1), value.value());
    }
    QByteArray text;
    for (const auto& section : sections) {
        QByteArray name;
        AppendName(section.first, name);
        if (!text.isEmpty())
            text += '\n';
        // [General] holds the keys without a group; a group of that name is marked by a '%'.
        if (name.isEmpty())
            text += "[General]\n";
        else
            text += (name.compare("general", Qt::CaseInsensitive) == 0 ? "[%" : "[") + name + "]\n";
        for (auto value = section.second.constBegin(); value != section.second.constEnd(); ++value) {
            AppendName(value.key(), text);
            text += '=';
            AppendValue(value.value(), text);
            text += '\n';
        }
    }
    return text;
}

QByteArray SettingsValueText(const QVariant& value)
{
    QByteArray text;
    AppendValue(value, text);
    return text;
}
