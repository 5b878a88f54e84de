#pragma once

#include "controls/degitcontrol.h"
#include "controls/degitface.h"
#include "host/digitdialog.h"

namespace controls {

// The board's fare cell: a row of Keta seven-segment positions, each showing
// a dim "8" with the lit character over it, stretched over the whole
// control so the digits grow and shrink with it.
class K_DegitEm : public DegitControl
{
    Q_OBJECT
public:
    explicit K_DegitEm(QWidget *parent = nullptr);

    void DrawDegit() override;

protected:
    bool shiftWriteRedraws() const override { return true; }
    void resizeEvent(QResizeEvent *event) override;

private:
    DigitFace m_face; // the face of the current DegitStyle
};

// Preview cells for the digit settings dialog, drawn as fare cells.
host::DigitPreviewFactory digitPreviewFactory();

} // namespace controls
