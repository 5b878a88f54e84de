#pragma once

#include <QString>
#include <QVariant>

#include <variant>

namespace controls {

// What a digit cell is asked to show: a number (whole or with a fraction), a
// text, or nothing at all. It is kept exactly as assigned; only the drawing
// turns it into characters, so that 運賃 0 and the text "0" stay distinct.
class Value
{
public:
    enum class Kind { Unset, Integer, Real, Text };

    Value() = default;
    Value(int v) : m_v(qint64(v)) { }
    Value(long v) : m_v(qint64(v)) { }
    Value(long long v) : m_v(qint64(v)) { }
    Value(double v) : m_v(v) { }
    Value(const QString &v) : m_v(v) { }
    Value(const char *v) : m_v(QString::fromUtf8(v)) { }

    static Value unset() { return Value(); }

    Kind kind() const { return Kind(m_v.index()); }
    bool isUnset() const { return kind() == Kind::Unset; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Real; }
    bool isText() const { return kind() == Kind::Text; }

    qint64 integer() const { return kind() == Kind::Integer ? std::get<qint64>(m_v) : 0; }
    double real() const;
    QString text() const { return isText() ? std::get<QString>(m_v) : QString(); }

    // A number as plain decimal text (120 gives "120", -1 gives "-1"); a text
    // as it is; unset as the empty text.
    QString toString() const;

    // For a saved layout: a whole number as qlonglong, a fraction as double,
    // a text as QString and unset as a null QVariant.
    QVariant toVariant() const;
    static Value fromVariant(const QVariant &v);

    // Same kind and same contents: the integer 0 is not the text "0".
    friend bool operator==(const Value &a, const Value &b) { return a.m_v == b.m_v; }

private:
    std::variant<std::monostate, qint64, double, QString> m_v;
};

} // namespace controls
