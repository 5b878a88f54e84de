#pragma once

// The real board, control panel and options dialog, wired by the owner as the
// program wires them, with the message-box double, an instant pause and the
// real sound player on the null output; data and sounds in a temporary folder.

#include "app/optionsadapter.h"
#include "app/owner.h"
#include "app/soundadapter.h"
#include "controls/chimeictl.h"
#include "controls/kdegitem.h"
#include "panel/setprop.h"
#include "settings/frmoption.h"
#include "sound/engine.h"
#include "sound/mdlsndapi.h"
#include "sound/speech.h"
#include "support/choosers.h"
#include "support/control.h"
#include "support/keypad.h"
#include "support/messagebox.h"
#include "support/ownerdoubles.h"
#include "support/panelfixture.h"
#include "support/pause.h"
#include "support/shell.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <memory>

inline bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A speech engine that says nothing and counts what it is asked to say.
struct SilentSpeech : sound::SpeechEngine
{
    int *spoken;
    explicit SilentSpeech(int *count) : spoken(count) { }
    void speak(const QString &) override { ++*spoken; }
    void stop() override { }
    bool isSpeaking() const override { return false; }
    void voiceDialog(QWidget *, const QString &) override { }
    void prepare(const QStringList &) override { }
};

inline sound::EngineOptions nullSound()
{
    sound::EngineOptions o;
    o.output = sound::EngineOptions::Output::Null;
    return o;
}

struct WindowsRig
{
    QTemporaryDir dir;
    host::RecordingMessageBoxService boxes;
    // The boxes the windows show: `boxes`, unless the rig is given others.
    host::MessageBoxService &shownBoxes;
    host::InstantPause pause;
    host::ScriptedChooserService choosers;
    host::RecordingShellService shell;
    sound::Engine engine{nullSound()};
    sound::mdlSndAPI player{engine, QStringLiteral("274")};
    app::SoundAdapter soundOut{player};
    int spoken = 0;
    app::Owner owner;
    settings::frmOption &dialog = owner.options;

    WindowsRig() : WindowsRig(nullptr) { }
    // Other boxes, or another wait than the instant one, when given.
    explicit WindowsRig(host::MessageBoxService *otherBoxes, host::PauseService *otherPause = nullptr)
        : shownBoxes(otherBoxes ? *otherBoxes : boxes),
          owner({.boxes = &shownBoxes,
                 .pause = otherPause ? otherPause : &pause,
                 .choosers = &choosers,
                 .shell = &shell,
                 .sound = &soundOut,
                 .settingsPath = dir.filePath(QStringLiteral("274.in4")),
                 .endProgram = [] {},
                 .versionBox = [](QWidget *, int, const QByteArray &) {},
                 .speech = [this] { return std::make_unique<SilentSpeech>(&spoken); }})
    {
        owner.start();
        support::control<QLineEdit>(dialog, "Text2", 0)->setText(dir.path());
        support::control<QLineEdit>(dialog, "Text2", 1)->setText(dir.path());
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    void key(int k) { support::pressKey(owner.panel, k); }
    // Route and section on the keypad, then リセット.
    void setRoute(const QString &route, const QString &section = QStringLiteral("1"))
    {
        support::setRoute(owner.panel, route, section);
    }
    void forward() { click(support::control<QPushButton>(owner.panel, "Command2", 1)); }
    void back() { click(support::control<QPushButton>(owner.panel, "Command2", 0)); }

    // "設定...", then "OK" in the dialog once it shows.
    void optionsOk(const std::function<void()> &edit = {}) { support::optionsOk(owner, edit); }

    // What the board shows: the 24 cells and the stop-name strip as drawn.
    struct Shown
    {
        QList<controls::Value> cells;
        QImage strip;
        qint16 rowCount, currentRow;
        bool operator==(const Shown &) const = default;
    };
    Shown shown()
    {
        Shown s;
        for (int i = 1; i <= route::FareCellCount; ++i)
            s.cells << support::control<controls::K_DegitEm>(owner.board, "Degit", i)->Value();
        s.strip = support::control<controls::ChimeiCtl_C2>(owner.board, "ChimeiCtl")->grab().toImage();
        s.rowCount = owner.data.RowCount;
        s.currentRow = owner.data.CurrentRow;
        return s;
    }

    // Every setting of the options dialog, as its controls hold it.
    QStringList settings() const
    {
        QStringList out;
        for (const QLineEdit *e : dialog.findChildren<QLineEdit *>())
            out << e->objectName() + u'=' + e->text();
        for (const QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
            if (b->isCheckable())
                out << b->objectName() + u'=' + QString::number(b->isChecked());
        for (const QComboBox *c : dialog.findChildren<QComboBox *>())
            out << c->objectName() + u'=' + QString::number(c->currentIndex());
        for (const QSpinBox *c : dialog.findChildren<QSpinBox *>())
            out << c->objectName() + u'=' + QString::number(c->value());
        return out;
    }
};
