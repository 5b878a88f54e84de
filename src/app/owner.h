#pragma once

#include "app/optionsadapter.h"
#include "board/boardview.h"
#include "board/form1.h"
#include "gtfsdialog/gtfsimportdialog.h"
#include "panel/frmctl.h"
#include "route/dataio.h"
#include "settings/frmoption.h"
#include "settingsfile/mdliniioex.h"
#include "sound/engine.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace editor {
class FareEditor;
}

namespace host {
class ChooserService;
class MessageBoxService;
class PauseService;
class ShellService;
} // namespace host

namespace panel {
class SoundOut;
}

namespace plugin {
class Qv4Host;
}

namespace sound {
class SpeechEngine;
}

namespace remote {
class BoardService;
}

namespace app {

// The platform services the owner makes for itself unless it is handed one:
// tests hand in doubles, the executable nothing.
struct Services
{
    host::MessageBoxService *boxes = nullptr;
    host::PauseService *pause = nullptr;
    host::ChooserService *choosers = nullptr;
    host::ShellService *shell = nullptr;
    panel::SoundOut *sound = nullptr; // else the sound player on its own engine
    plugin::Qv4Host *tickets = nullptr; // else the ticket plug-in bridge of its own
    sound::EngineOptions soundOptions{}; // that engine's output
    QString settingsPath{}; // else settingsFilePath()
    std::function<void()> endProgram{}; // else the application ends at once
    std::function<void(QWidget *, int, const QByteArray &)> versionBox{}; // else the suite's box
    // The speech engine, made when the panel starts up; else Open JTalk on the
    // owner's sound engine, and none when the sound was handed in.
    std::function<std::unique_ptr<sound::SpeechEngine>()> speech{};
    // The board on the session bus once it has started, under this instance
    // name (empty: the plain name); none keeps it off the bus.
    std::optional<QString> busInstance{};
};

// The settings file: beside the executable, named after its base name, where
// that folder can be written; else in the user's configuration folder.
QString settingsFilePath(const QString &executable);

// The one owner of the simulator: it makes every platform service and the
// three windows, wires them, and runs the start-up and the exit sequence.
class Owner
{
    struct Made;
    std::unique_ptr<Made> m_made; // the services made here, before the windows

public:
    explicit Owner(Services services = {});
    ~Owner();

    // Cells cleared; the defaults, which make the options dialog and the
    // control panel; both windows placed and shown, the board clipped and
    // painted; then the settings file.
    void start();

    // What the command line asks of the board for this run, over what the
    // program's own settings file keeps; before start().
    void askBoardView(std::optional<qreal> scale, std::optional<int> screen);

    // After a Yes to the panel's close query.
    void exit();

    // The settings file, read into the three windows / written from them.
    void LoadSettings();
    void SaveSettings();
    const QString &settingsPath() const { return m_settingsPath; }
    // The audio engine the owner made; none when the sound was handed in.
    sound::Engine *soundEngine();
    // "GTFSから取り込む" of the options, open until the user closes it.
    gtfsdialog::GtfsImportDialog *gtfsImport() const { return m_gtfsImport; }

    // The fare table editor on `path`, the one already open on it raised;
    // none when the file cannot be read (its box has been shown).
    editor::FareEditor *openFareEditor(const QString &path, QWidget *parent = nullptr);

    host::MessageBoxService &boxes;
    host::PauseService &pause;
    host::ChooserService &choosers;
    host::ShellService &shell;
    panel::SoundOut &sound;
    plugin::Qv4Host &tickets;

    settings::frmOption options;
    OptionsAdapter optionsReader;
    route::DataIo data;
    board::Form1 board;
    panel::frmCtl panel;

private:
    void showWindows();
    // The board's scale, screen, on-top and chroma key: read at start-up,
    // applied, and written when the options are confirmed.
    void restoreBoardView();
    void applyBoardView(const board::BoardView &view);
    void showBoardOnItsScreen();
    void confirmBoardView();
    void prepareNamedSounds(sound::Engine &engine);
    void settingsBox(QWidget *owner, settings::SettingsFailure failure);
    settings::SettingsFailure loadInto(const settings::SettingsImage &image);
    void placePanelInSight();
    void openGtfsImport();
    void wireFareEditor();
    // After a save: when the file is the route on the board, offers to set it again.
    void offerRouteReload(QWidget *owner, const QString &savedPath);
    // After a GTFS import: offers to open the route it wrote in the editor.
    void offerEditImported(QWidget *owner, const QString &farePath, const QString &routeNo);
    void closeFareEditors();

    QString m_settingsPath;
    std::function<void()> m_endProgram;
    QPointer<QObject> m_cornerFix; // puts the panel in its corner once framed
    std::optional<settings::SettingsImage> m_loaded; // the file as read, for its untouched texts
    QList<QPointer<editor::FareEditor>> m_editors;
    std::optional<qreal> m_askedScale;
    std::optional<int> m_askedScreen;
    board::BoardView m_boardView;
    QPointer<gtfsdialog::GtfsImportDialog> m_gtfsImport;
    std::optional<QString> m_busInstance;
    std::unique_ptr<remote::BoardService> m_remote; // before the panel goes
};

} // namespace app
