#pragma once
// The single-partner write-support window (BBS・メールフォーム書き込み支援):
// the BBS or contact form of the main list's current partner in the
// browser, the fixed document filled for that partner beside it.

#include "gui/contact/contact_support_form.h"
#include "gui/grid/grid_row.h"

namespace kestrel {

class BBSWriteSupportForm final : public ContactSupportForm {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 360;

    BBSWriteSupportForm(MailDocument document, ContactServices services, QWidget* mainWindow);

    // Shows the window modally for the partner whose row texts are row; 1.
    int ShowModal(const GridRow& row);
    void SetRow(const GridRow& row) { m_row = row; }

protected:
    const GridRow* Partner() const override { return &m_row; }
    void FormShow() override;

private:
    GridRow m_row;
};

}  // namespace kestrel
