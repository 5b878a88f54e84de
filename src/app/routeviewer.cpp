/*
 * Shows one route's fare table as a read-only grid. loadRoute(), run from the button or by a
 * caller, puts the typed number into the shared DataIo and reads the file; a successful read goes
 * on to fill(), which rebuilds the grid from the records. The constructor loads nothing.
 */
#include "routeviewer.h"

#include "route/dataio.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

RouteViewer::RouteViewer(route::DataIo &data, QWidget *parent)
    : QWidget(parent), m_data(data), m_route(new QLineEdit(QStringLiteral("1"))),
      m_table(new QTableWidget)
{
    setWindowTitle(QFileInfo(QCoreApplication::applicationFilePath()).baseName());
    m_route->setMaxLength(5);
    m_route->setInputMask(QStringLiteral("99999"));
    auto *load = new QPushButton(QStringLiteral("リセット"));
    connect(load, &QPushButton::clicked, this, &RouteViewer::loadRoute);
    connect(m_route, &QLineEdit::returnPressed, this, &RouteViewer::loadRoute);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("系統")));
    top->addWidget(m_route);
    top->addWidget(load);
    top->addStretch();

    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Installed on this widget, the layout makes it the parent of the field, button, label and
    // table, which were created without one, so they are deleted with it.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table);
    resize(960, 540);
}

void RouteViewer::loadRoute()
{
    m_data.RouteNo = m_route->text();
    m_data.SectionNo = 1;
    // A failed load leaves the grid as it was.
    if (m_data.LoadFareFile(route::FareFilePath(QString(), m_data.RouteNo)))
        fill();
}

void RouteViewer::fill()
{
    QStringList headers{QStringLiteral("停留所名"), QStringLiteral("整理券番号")};
    for (int i = 1; i <= route::FareCellCount; ++i)
        headers << QString::number(i);
    // clear() drops the header labels along with the cells, so the labels are set after it.
    m_table->clear();
    m_table->setColumnCount(headers.size());
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(m_data.RowCount);
    // Records count from 1, table rows from 0: record 1 goes to row 0.
    for (int r = 1; r <= m_data.RowCount; ++r) {
        const route::FareRecord &rec = m_data.row(r);
        m_table->setItem(r - 1, 0, new QTableWidgetItem(rec.Chimei));
        m_table->setItem(r - 1, 1, new QTableWidgetItem(QString::number(rec.SeiriNum)));
        for (int i = 1; i <= route::FareCellCount; ++i) {
            auto *item = new QTableWidgetItem(QString::number(rec.col(i)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Two columns precede the fares, so fare 1 lands in column 2.
            m_table->setItem(r - 1, 1 + i, item);
        }
    }
    m_table->resizeColumnsToContents();
}
