#pragma once

#include "controls/degitcontrol.h"
#include "controls/degitface.h"

#include <optional>

namespace controls {

// The simpler digit control of the clock groups and the colour preview:
// drawn in a point size chosen by DegitSize, and sized by itself to Keta
// digit widths.
class K_Degit : public DegitControl
{
    Q_OBJECT
public:
    explicit K_Degit(QWidget *parent = nullptr);

    // Not properties and not saved: extra pixels between characters and the
    // weight of the face, chosen once from the operating system.
    int CharExtra() const { return m_charExtra; }
    bool BoldFont() const { return m_boldFont; }

    // Digit width, height and font size for a size class (twips, twips, points).
    struct SizeClass
    {
        int digitTwips;
        int heightTwips;
        int pointSize;
    };
    static SizeClass sizeClass(int degitSize);

protected:
    qint16 ketaOnWrite(qint16 n) const override { return n <= 0 || n >= 16 ? 4 : n; }
    qint16 degitSizeOnWrite(qint16 n) const override { return n >= 1 && n <= 3 ? n : 0; }
    bool shiftWriteRedraws() const override { return false; }
    // Its settings are previewed as fare cells, as the board shows them.
    host::DigitPreviewFactory settingsPreview() const override;
    void sizeChanged() override;
    void render(QImage &image, const Picture &picture) const override;
    void updateOwnFont() override;

private:
    int m_charExtra = 0;
    bool m_boldFont = true;
    // The DegitStyle and point size the own font was set for; none before the first redraw.
    std::optional<controls::DegitStyle> m_fontStyle;
    int m_fontPointSize = 0;
    mutable std::shared_ptr<const DigitFace> m_face; // the face last drawn in, its style and size
    mutable controls::DegitStyle m_faceStyle = controls::DegitStyle::FaceA;
    mutable int m_facePointSize = 0;
};

// The rule K_Degit applies at creation: the old 95/98/Me family (platform
// 1) and major version 4 draw thin with one pixel between characters.
struct OsVersion
{
    int platformId;
    int majorVersion;
};
OsVersion currentOsVersion();
void degitOsRule(const OsVersion &os, int &charExtra, bool &boldFont);

} // namespace controls
