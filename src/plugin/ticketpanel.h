#pragma once

class QComboBox;

namespace plugin {

// What choosing a plug-in on the options dialog changes on the control
// panel: the size of its preview area and its company-name list.
class TicketPanel
{
public:
    virtual ~TicketPanel() = default;
    virtual QComboBox *companyList() = 0; // Combo1
    virtual void setPreviewSize(int width, int height) = 0; // picSeirikenPrev, pixels
};

} // namespace plugin
