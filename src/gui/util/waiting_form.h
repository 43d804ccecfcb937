#pragma once
// The small borderless waiting windows ("検索中．．．" and the like): shown
// modally, centred on their owner; a one-shot timer started when the window
// appears runs the work, which lets window events run now and then, and the
// window closes when the work is done.

#include <QDialog>

#include <functional>

class QLabel;
class QTimer;

namespace kestrel {

// The red 24-pixel label of a waiting window, e.g. "検索中．．．" (Label1).
QLabel* MakeWaitingLabel(const QString& text, QWidget* parent);

class WaitingForm final : public QDialog {
    Q_OBJECT
public:
    struct Look {
        QString objectName;  // e.g. "Searching1Form"
        QString caption;     // e.g. "検索中です"
        QString label;       // e.g. "検索中．．．"
        int delayMs = 200;   // the timer's interval
    };

    WaitingForm(const Look& look, QWidget* owner);

    // Shows the window modally until work has run; returns afterwards. When
    // work throws, the window is closed and the error passed on.
    void Run(std::function<void()> work);

    QLabel* Label() const { return m_label; }
    QTimer* Timer1() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();

    QWidget* m_owner;
    QLabel* m_label = nullptr;
    QTimer* m_timer = nullptr;
    std::function<void()> m_work;
};

}  // namespace kestrel
