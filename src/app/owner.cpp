#include "owner.h"

#include "app/setdefaults.h"
#include "app/soundadapter.h"
#include "board/boardview.h"
#include "board/mdl274_000.h"
#include "host/choosers.h"
#include "host/extrasettings.h"
#include "host/messagebox.h"
#include "host/osinfo.h"
#include "host/pause.h"
#include "host/shell.h"
#include "host/versionbox.h"
#include "panel/setprop.h"
#include "plugin/qv4host.h"
#include "remote/boardservice.h"
#include "remote/busnames.h"
#include "remote/keysettings.h"
#include "sound/mdlsndapi.h"
#include "sound/openjtalk.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

namespace app {
namespace {

// The part of a window's screen that no taskbar or dock covers.
QRect availableScreenOf(const QWidget &w)
{
    return (w.screen() ? w.screen() : QGuiApplication::primaryScreen())->availableGeometry();
}

// Puts a window's frame at the bottom-right corner of its screen, above a
// taskbar there, so that リセット and 設定... stay in reach.
void moveToBottomRight(QWidget &w)
{
    const QRect screen = availableScreenOf(w);
    const QSize frame = w.frameGeometry().size();
    w.move(screen.left() + screen.width() - frame.width(), screen.top() + screen.height() - frame.height());
}

// A window manager adds the panel's frame only after it is shown, so the
// corner is taken once more as soon as the frame is known.
class CornerOnceFramed : public QObject
{
public:
    explicit CornerOnceFramed(QWidget &window) : QObject(&window), m_window(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if (watched == &m_window && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show)
            && m_window.frameGeometry().size() != m_window.size()) {
            m_window.removeEventFilter(this);
            moveToBottomRight(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QWidget &m_window;
};

template<class T, class Real> T &either(T *given, std::unique_ptr<Real> &made)
{
    if (given)
        return *given;
    made = std::make_unique<Real>();
    return *made;
}

} // namespace

QString settingsFilePath(const QString &executable)
{
    const QFileInfo exe(executable);
    const QString name = host::executableBaseName(executable) + QStringLiteral(".in4");
    const QFileInfo folder(exe.absolutePath());
    if (folder.isDir() && folder.isWritable())
        return QDir(exe.absolutePath()).filePath(name);
    // An installed program: its folder is not the user's to write.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(name);
}

struct Owner::Made
{
    std::unique_ptr<host::QtMessageBoxService> boxes;
    std::unique_ptr<host::EventLoopPause> pause;
    std::unique_ptr<host::QtChooserService> choosers;
    std::unique_ptr<host::DesktopShellService> shell;
    std::unique_ptr<sound::Engine> engine;
    std::unique_ptr<sound::mdlSndAPI> player;
    std::unique_ptr<SoundAdapter> sound;
    std::unique_ptr<plugin::Qv4Host> tickets;

    panel::SoundOut &soundOut(Services &s)
    {
        if (s.sound)
            return *s.sound;
        engine = std::make_unique<sound::Engine>(std::move(s.soundOptions));
        player = std::make_unique<sound::mdlSndAPI>(*engine);
        sound = std::make_unique<SoundAdapter>(*player);
        return *sound;
    }
};

Owner::Owner(Services s)
    : m_made(std::make_unique<Made>()), boxes(either(s.boxes, m_made->boxes)), pause(either(s.pause, m_made->pause)),
      choosers(either(s.choosers, m_made->choosers)), shell(either(s.shell, m_made->shell)), sound(m_made->soundOut(s)),
      tickets(either(s.tickets, m_made->tickets)), options(boxes, choosers, shell), optionsReader(options), data(),
      board(boxes), panel(panel::frmCtl::Services{data, board, optionsReader, sound, boxes, pause, &tickets})
{
    options.setTicketPlugins(&tickets, &panel);
    m_settingsPath =
        s.settingsPath.isEmpty() ? settingsFilePath(QCoreApplication::applicationFilePath()) : s.settingsPath;
    // At once: quit() would ask every window again, and the board refuses.
    m_endProgram = s.endProgram ? s.endProgram : [] { QCoreApplication::exit(0); };
    panel.versionBox = s.versionBox ? s.versionBox : host::Call_dlg110;
    if (s.speech)
        panel.createSpeech = s.speech;
    else if (m_made->engine)
        panel.createSpeech = [this] { return sound::OpenJTalkEngine::create(*m_made->engine); };
    if (m_made->engine)
        prepareNamedSounds(*m_made->engine);
    panel.exitSequence = [this] { exit(); };
    m_busInstance = s.busInstance;
    board.setPanelWindow(&panel);
    options.setApplyStep([this] {
        panel::SetProp(optionsReader, board, panel);
        confirmBoardView();
    });
    options.setBacklightStep([this] { panel.Option4_Click(panel.backlight()); });
    QObject::connect(&options, &settings::frmOption::gtfsImportRequested, &options, [this] { openGtfsImport(); });
    panel.importGtfs = [this] { openGtfsImport(); };
    wireFareEditor();
}

Owner::~Owner()
{
    closeFareEditors();
}

void Owner::prepareNamedSounds(sound::Engine &engine)
{
    // A MIDI file named in the options (by the settings file or the user)
    // has the synthesiser and its soundfont made ready on the engine's
    // loader once the windows have had their turn: its first play then
    // never waits for them. By its name, so that a start with a dozen chimes
    // named opens none of them early.
    QObject::connect(&options, &settings::frmOption::soundFileChanged, &options, [this, &engine](const QString &path) {
        if (sound::mdlSndAPI::deviceFor(path) == sound::mdlSndAPI::Device::Sequencer)
            QTimer::singleShot(0, &options, [&engine, path] { engine.prepare(path); });
    });
}

sound::Engine *Owner::soundEngine()
{
    return m_made->engine.get();
}

void Owner::start()
{
    board::ResetAllCells(board);
    panel.Load(); // caption, keypad keys, the strip's scroll
    panel.setKeys(remote::loadPanelKeys(host::extraSettingsPath()));
    SetDefaults(optionsReader, board, panel); // labels, panel pictures, the apply step
    restoreBoardView(); // its scale before it is first seen
    showWindows();
    LoadSettings(); // what the last run left, if anything
    showBoardOnItsScreen();
    // A board drawn larger may cover the place the panel was left at.
    if (board.drawnScale() != 1)
        panel.raise();
    // Driven from outside once it is what the operator sees.
    if (m_busInstance)
        m_remote = std::make_unique<remote::BoardService>(panel, remote::sessionBus(), *m_busInstance);
}

void Owner::askBoardView(std::optional<qreal> scale, std::optional<int> screen)
{
    m_askedScale = scale;
    m_askedScreen = screen;
}

void Owner::restoreBoardView()
{
    QSettings extra(host::extraSettingsPath(), QSettings::IniFormat);
    m_boardView = board::readBoardView(extra);
    if (m_askedScale)
        m_boardView.scale = *m_askedScale;
    if (m_askedScreen)
        m_boardView.screen = *m_askedScreen;
    options.setBoardViewChoice(m_boardView);
    applyBoardView(m_boardView);
}

void Owner::applyBoardView(const board::BoardView &view)
{
    board.setBoardScale(view.scale);
    board.setStaysOnTop(view.onTop);
    board.setChromaKey(view.chromaKey);
    board.setFullScreenTarget(QGuiApplication::screens().value(view.screen));
}

void Owner::showBoardOnItsScreen()
{
    if (m_boardView.screen < 0)
        return;
    QScreen *screen = QGuiApplication::screens().value(m_boardView.screen);
    if (!screen) {
        qCWarning(fareboard_board) << "screen" << m_boardView.screen << "is not connected (there are"
                                   << QGuiApplication::screens().size() << "); the board stays a window";
        return;
    }
    board.showFullScreenOn(screen);
}

void Owner::confirmBoardView()
{
    const board::BoardView chosen = options.boardViewChoice();
    const bool newScreen = chosen.screen != m_boardView.screen;
    m_boardView = chosen;
    applyBoardView(chosen);
    if (newScreen && chosen.screen >= 0)
        showBoardOnItsScreen();
    else if (newScreen)
        board.showAsWindow();
    QSettings extra(host::extraSettingsPath(), QSettings::IniFormat);
    board::writeBoardView(extra, chosen);
    extra.sync();
    if (extra.status() != QSettings::NoError)
        qCWarning(fareboard_board) << "the board's view could not be kept in" << extra.fileName();
}

void Owner::showWindows()
{
    panel.show();
    panel.raise();
    board.move(0, 0);
    moveToBottomRight(panel);
    m_cornerFix = new CornerOnceFramed(panel);

    board.applyShape();
    board.show();
    board.update();
}

void Owner::placePanelInSight()
{
    // Under the board: more than half of the panel hidden by it. Off the
    // screens: less than half of it on any.
    const QRect frame = panel.frameGeometry();
    const qint64 area = qint64(frame.width()) * frame.height();
    auto areaOf = [](const QRect &r) { return r.isEmpty() ? qint64(0) : qint64(r.width()) * r.height(); };
    qint64 onScreens = 0;
    for (const QScreen *s : QGuiApplication::screens())
        onScreens += areaOf(s->availableGeometry() & frame);
    const bool underBoard = board.isVisible() && 2 * areaOf(board.frameGeometry() & frame) > area;
    if (!underBoard && 2 * onScreens >= area)
        return;
    moveToBottomRight(panel);
    panel.raise();
    if (!m_cornerFix && panel.frameGeometry().size() == panel.size())
        m_cornerFix = new CornerOnceFramed(panel);
}

void Owner::exit()
{
    board.setChimei(QString()); // the stop name goes blank
    board.DeleteRgn();
    sound.CloseAllSounds(); // channels S1 to S4
    panel.tape().ReleaseSpeech();
    SaveSettings();
    m_endProgram();
}

} // namespace app
