#pragma once
// The stepping write-support window (BBS・メールフォーム連続書き込み): the
// partners to write to through their BBS or contact form, listed across the
// window's width between the message and the page, and shown one after
// another with "次のサイト" and "前のサイト". Every showing starts at the
// first partner.

#include "core/contact/write_support.h"
#include "gui/contact/contact_support_form.h"
#include "gui/grid/grid_row.h"

class QTreeView;

namespace kestrel {

class Prompts;
class VadodedizGridRows;
class WriteSequenceModel;

class BBSWriteSupport2Form final : public ContactSupportForm {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 360;
    static constexpr int kSiteNameColumnWidth = 180;
    static constexpr int kUrlColumnWidth = 192;
    // The panes at the default size: message, list, page.
    static constexpr int kUpperHeight = 250;
    static constexpr int kListHeight = 130;
    static constexpr int kPageHeight = 330;

    BBSWriteSupport2Form(MailDocument document, const VadodedizGridRows& rows, Prompts& prompts,
                         ContactServices services, QWidget* mainWindow);

    // Shows the window modally over sequence; 1.
    int ShowModal(WriteSequence sequence);
    void SetSequence(WriteSequence sequence);
    const WriteSequence& Sequence() const { return m_sequence; }

    void NextButtonClick();
    void BeforeButtonClick();

    QTreeView* ToListView() const { return m_toListView; }
    QPushButton* NextButton() const { return m_nextButton; }
    QPushButton* BeforeButton() const { return m_beforeButton; }

protected:
    const GridRow* Partner() const override;
    void FormShow() override;
    void FormClose() override;

private:
    // The partner at the position: list item, message, target page.
    void ShowPosition();

    const VadodedizGridRows& m_rows;
    // The partner Partner() last gave (the grid makes rows on request).
    mutable GridRow m_partner;
    Prompts& m_prompts;
    WriteSequence m_sequence;
    WriteSequenceModel* m_listModel = nullptr;
    QTreeView* m_toListView = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_beforeButton = nullptr;
};

}  // namespace kestrel
