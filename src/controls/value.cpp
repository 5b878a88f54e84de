/*
 * Converts a value to a double, to text, and to and from the QVariant of a saved layout. Each
 * conversion switches on kind(), the index of the alternative held, so std::get is reached only
 * for that type.
 */
#include "value.h"

namespace controls {

double Value::real() const
{
    switch (kind()) {
    case Kind::Integer:
        return double(std::get<qint64>(m_v));
    case Kind::Real:
        return std::get<double>(m_v);
    default:
        return 0.0;
    }
}

QString Value::toString() const
{
    switch (kind()) {
    case Kind::Integer:
        return QString::number(std::get<qint64>(m_v));
    case Kind::Real:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives 0.3.
        return QString::number(std::get<double>(m_v), 'g', 15);
    case Kind::Text:
        return std::get<QString>(m_v);
    case Kind::Unset:
        break;
    }
    return QString();
}

QVariant Value::toVariant() const
{
    switch (kind()) {
    case Kind::Integer:
        return QVariant(qlonglong(std::get<qint64>(m_v)));
    case Kind::Real:
        return QVariant(std::get<double>(m_v));
    case Kind::Text:
        return QVariant(std::get<QString>(m_v));
    case Kind::Unset:
        break;
    }
    return QVariant();
}

Value Value::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Value();
    switch (v.typeId()) {
    case QMetaType::Bool:
        // True becomes the integer -1, not 1, so toVariant later gives a qlonglong, not a Bool.
        return Value(v.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return Value(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    default:
        return Value(v.toString());
    }
}

} // namespace controls
