// The floor of the start-up: the least a program must do to show what the
// simulator shows at start. Two windows of the board's and the control
// panel's sizes, each drawing one line of Japanese text and digits in the
// faces the simulator draws them in, and the audio device opened as the
// simulator opens it (SDL, on a thread of its own, opened at run time).
// Started by bench_startup.

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QWidget>

#include <dlfcn.h>

#include <thread>

namespace {

class Line : public QWidget
{
public:
    Line(QString text, QString face, QString digits, QString digitFace)
        : m_text(std::move(text)), m_face(std::move(face)), m_digits(std::move(digits)),
          m_digitFace(std::move(digitFace))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.setPen(Qt::green);
        QFont text(m_face);
        text.setPixelSize(24);
        p.setFont(text);
        p.drawText(10, 40, m_text);
        QFont digits(m_digitFace);
        digits.setPixelSize(24);
        p.setFont(digits);
        p.drawText(10, 80, m_digits);
    }

private:
    QString m_text, m_face, m_digits, m_digitFace;
};

// SDL's audio device, opened at run time as the simulator opens it.
void openAudio()
{
    void *sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!sdl)
        return;
    using Init = int (*)(unsigned);
    using Open = unsigned (*)(const char *, int, const void *, void *, int);
    using Pause = void (*)(unsigned, int);
    auto init = reinterpret_cast<Init>(dlsym(sdl, "SDL_InitSubSystem"));
    auto open = reinterpret_cast<Open>(dlsym(sdl, "SDL_OpenAudioDevice"));
    auto pause = reinterpret_cast<Pause>(dlsym(sdl, "SDL_PauseAudioDevice"));
    // SDL_AudioSpec as SDL 2 lays it out.
    struct DeviceFormat
    {
        int freq;
        unsigned short format;
        unsigned char channels, silence;
        unsigned short samples, padding;
        unsigned size;
        void (*callback)(void *, unsigned char *, int);
        void *userdata;
    };
    DeviceFormat want{48000,  0x8120 /* AUDIO_F32LSB */,
                      2,      0,
                      512,    0,
                      0,      [](void *, unsigned char *s, int n) { std::fill(s, s + n, 0); },
                      nullptr};
    DeviceFormat have{};
    if (init && open && pause && init(0x10 /* SDL_INIT_AUDIO */) == 0)
        if (unsigned device = open(nullptr, 0, &want, &have, 0))
            pause(device, 0);
}

} // namespace

int main(int argc, char *argv[])
{
    std::thread audio(openAudio);
    audio.detach();
    QApplication qapp(argc, argv);
    Line board(QStringLiteral("次は　中央通り　整理券"), QStringLiteral("IPAGothic"), QStringLiteral("1234"),
               QStringLiteral("DSEG7 Classic"));
    Line panel(QStringLiteral("系統設定　リセット"), QStringLiteral("IPAPGothic"), QStringLiteral("12345"),
               QStringLiteral("IPAPGothic"));
    board.setFixedSize(507, 281);
    panel.setFixedSize(353, 173);
    // Where the simulator puts its windows, apart.
    board.move(0, 0);
    panel.move(900, 800);
    panel.show();
    board.show();
    return qapp.exec();
}
