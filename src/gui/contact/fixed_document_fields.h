#pragma once
// The fields in which the mail and contact windows show a fixed document
// filled for a partner: the choice list "TitleComboBox", the subject
// "SubjectEdit" (limited to the subject's bytes) and the body "DocumentMemo"
// (fixed pitch, with a vertical scroll bar), and their filling.

#include "gui/contact/mail_document.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kestrel {

class GridRow;

QComboBox* NewTitleComboBox(QWidget* parent);
QLineEdit* NewSubjectEdit(QWidget* parent);
QPlainTextEdit* NewDocumentMemo(QWidget* parent);

// Shows item choice of the choice list: its tags converted for the partner
// of row, or as written when row is null; the signature as the document asks.
void ShowFixedDocument(const MailDocument& document, int choice, const GridRow* row,
                       QLineEdit& subject, QPlainTextEdit& body);

}  // namespace kestrel
