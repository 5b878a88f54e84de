/*
 * Gives panel tests partners held in memory: a board, a set of options and a sound output, whose
 * public fields the test sets beforehand or reads afterwards. Board and sound output can be
 * pointed at the same log list, which then holds the order of the logged calls across both.
 * makeRoute() builds fare records with predictable values, and writeRoute() encodes them into a
 * file in a folder that the options can name.
 */
#pragma once

// The board and the options as the control panel sees them, recording what
// the panel does to them, and a route folder made on the fly.

#include "boardsurface/boardsurface.h"
#include "panel/paneloptions.h"
#include "route/dataio.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

// The mode is kept with each name, because the board's tsugiwa may have changed by the time a test
// looks.
struct ChimeiSet
{
    QString name;
    int tsugiwaMode; // the 次は mode the name was drawn with
};

class RecordingBoard : public board::BoardSurface
{
public:
    QWidget win;
    // Indexed without a check, so cell numbers must stay within 0 to 24.
    QVariant cells[25];
    int litCount = 0; // cells run through the lamp test
    int blankCount = 0; // cells blanked by 表示消去
    QList<ChimeiSet> names;
    int tsugiwa = 0;
    int speed = -1, startWait = -1;
    bool clockRunning = false, clockShown = false;
    // imgRes(0…2), told apart so that a state showing another's picture shows.
    QImage builtin[3] = {solid(Qt::cyan), solid(Qt::magenta), solid(Qt::yellow)};
    QImage picture;
    QColor labelColor;
    bool labelsVisible = false;
    QList<QPair<int, int>> numbering;
    int rgnDeleted = 0;
    // Not owned: the list must outlive the calls that write to it.
    QStringList *log = nullptr; // the order of the shut-down steps, when set

    static QImage solid(const QColor &c)
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(c);
        return img;
    }
    // Empty before the first name, but also after an empty name was set; names.size() tells the
    // two apart.
    QString lastName() const { return names.isEmpty() ? QString() : names.last().name; }

    QWidget *window() override { return &win; }
    void setCellValue(int cell, const QVariant &value) override
    {
        cells[cell] = value;
        if (log)
            *log << QStringLiteral("Value");
    }
    // A reset empties the cell's value and adds to one of two totals for the whole board, so a
    // lamp test of 25 cells counts 25.
    void resetCell(int cell, bool lit) override
    {
        cells[cell] = QVariant();
        ++(lit ? litCount : blankCount);
        if (log)
            *log << (lit ? QStringLiteral("ResetDegit(True)") : QStringLiteral("ResetDegit(False)"));
    }
    // Passes on the mode in force, so either overload leaves one entry in names.
    void setChimei(const QString &name) override { setChimei(name, controls::TsugiwaMode(tsugiwa)); }
    void setChimei(const QString &name, controls::TsugiwaMode mode) override
    {
        names.append({name, int(mode)});
        if (log)
            *log << QStringLiteral("SetChimei(%1)").arg(name);
    }
    controls::TsugiwaMode tsugiwaMode() const override { return controls::TsugiwaMode(tsugiwa); }
    void setTsugiwaMode(controls::TsugiwaMode mode) override { tsugiwa = int(mode); }
    void setScroll(int s, int w) override { speed = s, startWait = w; }
    void stopClock() override { clockRunning = false; }
    bool clockVisible() const override { return clockShown; }
    void startClock() override { clockRunning = true; }
    QImage builtinPanel(int i) const override { return builtin[i]; }
    void setPanelPicture(const QImage &p) override { picture = p; }
    void setLabelColor(const QColor &c) override { labelColor = c; }
    void setLabelsVisible(bool v) override { labelsVisible = v; }
    void SeirikenNumSet(int mode, int pad) override { numbering.append({mode, pad}); }
    void applyLook(const board::BoardLook &) override { }
    void DeleteRgn() override
    {
        ++rgnDeleted;
        if (log)
            *log << QStringLiteral("DeleteRgn");
    }
};

// Options are answered from public fields, so a test can change one between two calls; the label
// setters write to the same fields, and the next read sees the change.
class FakeOptions : public panel::PanelOptions
{
public:
    QString folder;
    QString sounds[11];
    int date = 0;
    panel::StopRules rules;
    int tsugiwaIdx = 1;
    bool always = true;
    // Counts from 0, like the Cols index where makeRoute() puts its flag.
    int soundColumn = 29; // column 30
    bool sync = false;
    QColor colors[3] = {QColor(0, 0x80, 0), QColor(0, 0xc0, 0), QColor(0, 0xc0, 0x10)};
    bool perState = false;
    bool user[3] = {false, false, false};
    QString paths[3];
    int modalShown = 0;

    FakeOptions()
    {
        // A different name per index, so a recorded path tells which sound was asked for.
        for (int i = 0; i < 11; ++i)
            sounds[i] = QStringLiteral("sound%1.wav").arg(i);
    }
    QString fareFolder() const override { return folder; }
    QString tapeFolder() const override { return folder; }
    QString soundFile(int i) const override { return sounds[i]; }
    int dateChoice() const override { return date; }
    QString fixedDate() const override { return QStringLiteral("2009/03/05"); }
    bool useSeiriPreview() const override { return usePreview; }
    QString seiriPluginPath() const override { return pluginPath; }
    bool usePreview = false;
    QString pluginPath;
    panel::StopRules stopRules() const override { return rules; }
    controls::TsugiwaMode tsugiwaMode() const override { return controls::TsugiwaMode(tsugiwaIdx); }
    bool stepSoundAlways() const override { return always; }
    int soundColumnIndex() const override { return soundColumn; }
    bool stepSoundSync() const override { return sync; }
    bool preAnnounceSoundAlways() const override { return preAlways; }
    bool preAnnounceSoundSync() const override { return preSync; }
    bool preAlways = false, preSync = false;
    // The state is used as an index, so it must convert to 0, 1 or 2.
    QColor labelColor(panel::Backlight s) const override { return colors[int(s)]; }
    bool perStatePanels() const override { return perState; }
    bool userPanel(panel::Backlight s) const override { return user[int(s)]; }
    QString userPanelPath(panel::Backlight s) const override { return paths[int(s)]; }
    bool labelsShown() const override { return labelsOn; }
    int numberingMode() const override { return 0; }
    int zeroPad() const override { return 0; }
    board::BoardLook look() const override { return {}; }
    bool labelsOn = false;
    void setLabelsShown(bool on) override { labelsOn = on; }
    void setLabelColor(panel::Backlight s, const QColor &c) override { colors[int(s)] = c; }
    // Returns at once without showing anything; the count is the only trace.
    void showModal(QWidget *) override { ++modalShown; }
};

struct PlayedSound
{
    QString path, channel;
    bool sync;
};

// Plays nothing. The log gets an entry for closing but none for a sound, which goes to played.
class RecordingSound : public panel::SoundOut
{
public:
    QList<PlayedSound> played;
    int closed = 0;
    QStringList *log = nullptr;
    void PlaySoundFile(const QString &path, const QString &channel, bool sync, int) override
    {
        played.append({path, channel, sync});
    }
    void CloseAllSounds() override
    {
        ++closed;
        if (log)
            *log << QStringLiteral("CloseAllSounds");
    }
};

// A route of `count` stops "停留所1"…: stop r has ticket number r, fare
// 100 + 10 r + i in column i, and `flag` in column 30.
inline QList<route::FareRecord> makeRoute(int count, qint16 flag = 1)
{
    // For stop 2, column 5 gives 100 + 20 + 5 = 125, stored in Cols[4] because columns count from
    // 1 and the array from 0. A count of 0 gives an empty route.
    QList<route::FareRecord> recs;
    for (int r = 1; r <= count; ++r) {
        route::FareRecord rec;
        rec.Chimei = QStringLiteral("停留所%1").arg(r);
        rec.SeiriNum = qint16(r);
        for (int i = 1; i <= route::DataColumns; ++i)
            rec.Cols[size_t(i - 1)] = qint16(100 + 10 * r + i);
        // This and the flag follow the loop because it fills every column; set earlier, they would
        // be overwritten.
        rec.Cols[1] = -1; // ticket 2 has no fare
        rec.Cols[29] = flag;
        recs.append(rec);
    }
    return recs;
}

// The stem comes without the extension, and the folder must already exist. An older file of that
// name is replaced; f closes, and so flushes, when the function ends.
inline void writeRoute(const QString &folder, const QString &stem, const QList<route::FareRecord> &recs)
{
    QFile f(QDir(folder).filePath(stem + QStringLiteral(".hy3")));
    f.open(QIODevice::WriteOnly);
    f.write(route::encodeFareFile(recs));
}
