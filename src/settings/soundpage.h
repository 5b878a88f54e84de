#pragma once

#include "controlarray.h"
#include "optionpage.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace settings {

class OptionPickers;
class Restore;
struct SoundSettings;

// Page 4: the sound files of route setting, reset, stepping and the sound
// before an announcement, with how each is chosen and played.
class SoundPage : public OptionPage
{
    Q_OBJECT
public:
    SoundPage(QStackedWidget *stack, OptionPickers &pickers);

    // txtSelectSound(i); empty for an empty field and for the missing index 2.
    QString soundFile(int index) const;
    bool stepSoundAlways() const; // Option2(0): always txtSelectSound(7)
    int stepSoundColumn() const; // Combo1 as column 1 … 150, 0 for none
    bool stepSoundSync() const; // Option6(0)
    bool preAnnounceSoundAlways() const; // Option2(2): always txtSelectSound(3)
    bool preAnnounceSoundSync() const; // Option7(0)

    void save(SoundSettings &s) const;
    void restore(Restore &r, const SoundSettings &s);

signals:
    // A sound field has a new path, the user's or the settings file's.
    void soundFileChanged(const QString &path);

private:
    QLayout *buildFixedSounds();
    QLayout *buildFrameSwitch();
    QWidget *buildFrames();
    void buildStepFrame(QGroupBox *step);
    void buildPreFrame(QGroupBox *pre);
    QWidget *soundRow(int index, QWidget *parent);
    QGroupBox *playFrame(QWidget *frame, ControlArray<QRadioButton> &options, const char *name, const QString &sync,
                         const QString &async);
    void chooseRows(QVBoxLayout *v, QWidget *frame, int always, int alwaysSound, const QString &byData);
    QGridLayout *flagSounds(QWidget *frame, int firstSound);
    void connectPickers();
    void showSoundFrame(int index);
    void cmdSelectSound_Click(int index);

    OptionPickers &m_pickers;

    ControlArray<QLineEdit> txtSelectSound;
    ControlArray<QPushButton> cmdSelectSound;
    ControlArray<QPushButton> Option5;
    QStackedWidget *soundStack;
    ControlArray<QGroupBox> Frame2;
    ControlArray<QRadioButton> Option6;
    ControlArray<QRadioButton> Option2;
    ControlArray<QRadioButton> Option7;
    QComboBox *Combo1;
};

} // namespace settings
