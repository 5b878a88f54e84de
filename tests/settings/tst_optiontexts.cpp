#include "settings/optiontexts.h"
#include <QTest>
class TestOptionTexts : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestOptionTexts)
#include "tst_optiontexts.moc"
