#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace sound {

// The text-to-speech engine (音声合成) as the announcements use it.
class SpeechEngine
{
public:
    virtual ~SpeechEngine() = default;

    // Cuts off whatever is spoken or waiting and starts on the text. It
    // returns at once; the text is heard from the next turn of the event
    // loop on.
    virtual void speak(const QString &text) = 0;
    // Ends the speech and drops what waits to be spoken.
    virtual void stop() = 0;
    // The state query: true while a text handed over earlier is still being
    // spoken. A text handed over by speak() counts from the next turn of the
    // event loop, so right after speak() this tells whether the speech
    // before it could not be stopped.
    virtual bool isSpeaking() const = 0;
    // The voice adjustment dialog, modal to `owner`.
    virtual void voiceDialog(QWidget *owner, const QString &title) = 0;
    // The texts likely to be spoken next (a route's announcements), made
    // ready in the background so that speaking one of them starts at once.
    virtual void prepare(const QStringList &texts) = 0;
    // What the user should know of the engine, in a few lines: what it
    // speaks with and what fails (a voice that does not speak, the last
    // synthesis that failed). The board stays silent about it; the frame's
    // tooltip and the voice dialog show it.
    virtual QString statusText() const { return {}; }
    // Called on the user-interface thread whenever statusText() changes.
    virtual void setStatusListener(std::function<void()> listener) { (void)listener; }
};

} // namespace sound
