/*
 * Builds the three fields that show a fixed document and fills them. The New functions only create
 * and configure widgets under parent. ShowFixedDocument takes the document at choice and writes
 * its filled subject and body into those fields. With a grid row, it converts tags for that row's
 * partner through a TagConverter built from the document's site and insert boxes; without a row,
 * the text stays as written.
 */
#include "gui/contact/fixed_document_fields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/contact/partner_mail.h"
#include "core/document/basic_settings_file.h"
#include "gui/grid/grid_row.h"
#include "gui/settings/memo_text.h"
#include "gui/util/fonts.h"
#include "gui/util/sjis_byte_validator.h"
#include "gui/util/sjis_qstring.h"

namespace kestrel {
namespace {
constexpr int kVisibleTitles = 20;
}

QComboBox* NewTitleComboBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("TitleComboBox"));
    box->setMaxVisibleItems(kVisibleTitles);
    return box;
}

QLineEdit* NewSubjectEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("SubjectEdit"));
    // The limit is the subject's byte count as LimitSjisBytes measures it, so the same number of
    // wide characters fits less text than narrow ones.
    LimitSjisBytes(edit, static_cast<int>(kFixedSubjectMaxBytes));
    return edit;
}

QPlainTextEdit* NewDocumentMemo(QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QStringLiteral("DocumentMemo"));
    memo->setFont(FixedFont());
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
}

void ShowFixedDocument(const MailDocument& document, int choice, const GridRow* row,
                       QLineEdit& subject, QPlainTextEdit& body) {
    const std::vector<FixedDocument>& documents = document.basic.FixedDocuments;
    FilledMessage filled;
    if (row) {
        const TagConverter converter(document.site, document.insertBoxes);
        filled = FillForPartner(documents, choice, document.settings, converter,
                                ToPartner(row->ToRecord()));
    } else {
        filled = FillFixedDocument(documents, choice, document.settings.SignatureLines,
                                   [](std::string_view text) { return std::string(text); });
    }
    // The filled subject and body are SJIS-encoded strings, converted here for display; the body
    // goes through the memo conversion rather than the plain one.
    subject.setText(SjisToQString(filled.Subject));
    body.setPlainText(SjisToMemo(filled.Body));
}

}  // namespace kestrel
