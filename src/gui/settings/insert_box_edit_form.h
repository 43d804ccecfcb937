#pragma once
// The insert-box edit window (掲載場所の編集): the name and URL of one box.
// "Ok" refuses an empty name and otherwise closes with 1; "キャンセル" and
// every other way of closing give 2. Neither field is limited here.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kestrel {

class Prompts;

class InsertBoxEditForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOk = 1;
    static constexpr int kCancelled = 2;

    // prompts may be null until SetPrompts; the owner passes its own.
    explicit InsertBoxEditForm(QWidget* parent);

    void SetPrompts(Prompts* prompts) { m_prompts = prompts; }
    void SetTexts(const QString& name, const QString& url);
    QString Name() const;
    QString Url() const;

    // Shows the window modally; 1 after "Ok", else 2.
    int ShowModal();

    void OkButtonClick();
    void CancelButtonClick();

public slots:
    void reject() override;

private:
    Prompts* m_prompts = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_urlEdit = nullptr;
};

}  // namespace kestrel
