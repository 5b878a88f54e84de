#include "settings/optiontexts.h"
#include <QTest>
class TestFrmOption : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestFrmOption)
#include "tst_frmoption.moc"
