#pragma once

#include <QWidget>

class QLineEdit;
class QTableWidget;

namespace host {
class MessageBoxService;
}
namespace route {
class DataIo;
}

// Until the board is on screen: loads a route from the working folder and
// lists its stops, ticket numbers and the 24 fares.
class RouteViewer : public QWidget
{
    Q_OBJECT
public:
    RouteViewer(route::DataIo &data, QWidget *parent = nullptr);

    void loadRoute();

private:
    void fill();

    route::DataIo &m_data;
    QLineEdit *m_route;
    QTableWidget *m_table;
};
