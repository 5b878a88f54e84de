// The ticket plug-in reader: every file is either refused with a reason or
// read within the format's limits, and a file read draws its ticket the same
// way twice.

#include "fuzzcheck.h"

#include "plugin/plgformat.h"
#include "plugin/plginfo.h"
#include "plugin/renderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>

namespace {

// The fuzzer has no application of its own; one is made for the fonts and
// never destroyed (it would outlive what it needs at exit). The replay test
// runs without a display's application and checks the reading only.
bool canDraw()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz_ticket";
        static char *argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// The ticket on screen, or (paper) at twice the size with a printer's dots
// a millimetre, as the printed page takes it.
QImage draw(plugin::TicketRenderer &r, bool paper = false)
{
    const int scale = paper ? 2 : 1;
    QImage img(r.plugin().width * scale, r.plugin().height * scale, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(scale, scale);
    r.draw(p,
           plugin::TicketArgs{QStringLiteral("市役所前"), QStringLiteral("03-05-2009"), QStringLiteral("09:05:30"),
                              1012, 7, 3, 0},
           plugin::DrawTarget{paper ? 600 / 25.4 : 0});
    return img;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const bool draws = canDraw();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    plugin::ParseResult r = plugin::parsePlugin(bytes);
    if (!r.plugin) {
        FUZZ_REQUIRE(!r.error.reason.isEmpty());
        return 0;
    }
    const plugin::PlgInfo info = plugin::plgInfoOf(*r.plugin);
    FUZZ_REQUIRE(info.width >= plugin::MinTicketSide && info.width <= plugin::MaxTicketSide);
    FUZZ_REQUIRE(info.height >= plugin::MinTicketSide && info.height <= plugin::MaxTicketSide);
    FUZZ_REQUIRE(r.plugin->items.size() <= plugin::MaxItems);
    FUZZ_REQUIRE(info.barcodeCount <= plugin::MaxBarcodes);
    FUZZ_REQUIRE((info.barcode == 1) == (info.barcodeCount > 0));
    FUZZ_REQUIRE(plugin::propertyLines(info).size() == (info.barcode == 1 ? 10 : 6));
    if (draws) {
        plugin::TicketRenderer renderer(std::move(*r.plugin));
        const QImage first = draw(renderer);
        const QStringList notes = renderer.notes();
        FUZZ_REQUIRE(draw(renderer) == first && renderer.notes() == notes);
        FUZZ_REQUIRE(draw(renderer, true) == draw(renderer, true));
    }
    return 0;
}
