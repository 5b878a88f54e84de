#pragma once

#include "controls/degitcontrol.h"
#include "controls/degitface.h"
#include "host/digitdialog.h"

#include <optional>

namespace controls {

// The board's fare cell: a row of Keta seven-segment positions, each showing
// a dim "8" with the lit character over it, stretched over the whole
// control so the digits grow and shrink with it.
class K_DegitEm : public DegitControl
{
    Q_OBJECT
public:
    explicit K_DegitEm(QWidget *parent = nullptr);

protected:
    bool shiftWriteRedraws() const override { return true; }
    host::DigitPreviewFactory settingsPreview() const override;
    void render(QImage &image, const Picture &picture) const override;
    void updateOwnFont() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The DegitStyle the own font was set for; none before the first redraw.
    std::optional<controls::DegitStyle> m_fontStyle;
    mutable std::shared_ptr<const DigitFace> m_face; // the face last drawn in, and its style
    mutable controls::DegitStyle m_faceStyle = controls::DegitStyle::FaceA;
};

// Preview cells for the digit settings dialog, drawn as fare cells.
host::DigitPreviewFactory digitPreviewFactory();

} // namespace controls
