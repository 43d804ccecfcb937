// The QString ⇄ Shift_JIS boundary, the byte-limit validator and the URL
// checks of the shell service.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "gui/util/shell.h"
#include "gui/util/sjis_byte_validator.h"
#include "gui/util/sjis_qstring.h"

using namespace kestrel;

// Qt Test runs each slot in order; a slot with the _data suffix fills the table of rows that its
// namesake runs once per row.
class SjisTextTest final : public QObject {
    Q_OBJECT
private slots:
    void RoundTripsJapaneseText();
    void CountsShiftJisBytes_data();
    void CountsShiftJisBytes();
    void CutsAtCharacterBoundaries_data();
    void CutsAtCharacterBoundaries();
    void SubstitutesCharactersShiftJisLacks();
    void ValidatorRefusesTextBeyondTheLimit_data();
    void ValidatorRefusesTextBeyondTheLimit();
    void LineEditKeepsItsByteLimit();
    void PlainTextEditIsCutBackToItsLimit();
    void RecognisesWebAndMailUrls_data();
    void RecognisesWebAndMailUrls();
};

void SjisTextTest::RoundTripsJapaneseText() {
    const QString text = QStringLiteral("相互リンク ｻｲﾄ名 abc ～①");
    // The result is raw CP932 bytes in a std::string.
    const std::string sjis = QStringToSjis(text);
    // "相" is 0x91 0x8A in code page 932.
    QCOMPARE(static_cast<unsigned char>(sjis[0]), 0x91);
    QCOMPARE(static_cast<unsigned char>(sjis[1]), 0x8A);
    // Half-width kana, the full-width tilde and the circled digit must all survive the round trip,
    // not turn into substitutes.
    QCOMPARE(SjisToQString(sjis), text);
}

void SjisTextTest::CountsShiftJisBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("http://") << 7;
    QTest::newRow("full width") << QStringLiteral("サイト名") << 8;
    QTest::newRow("half-width kana") << QStringLiteral("ﾚｺｰﾄﾞ") << 5;
    // Three ASCII letters at 1 byte, the full-width dot at 2 and four half-width kana at 1 byte
    // each: 3 + 2 + 4 = 9.
    QTest::newRow("mixed") << QStringLiteral("BBS・ﾌｫｰﾑ") << 9;
}

void SjisTextTest::CountsShiftJisBytes() {
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(SjisByteCount(text), static_cast<std::size_t>(bytes));
}

void SjisTextTest::CutsAtCharacterBoundaries_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("cut");
    QTest::newRow("fits") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
    QTest::newRow("inside a double-byte character")
        << QStringLiteral("あいう") << 5 << QStringLiteral("あい");
    // あ would need bytes 2 and 3, and the limit is 2, so only "a" is left.
    QTest::newRow("after a single byte") << QStringLiteral("aあ") << 2 << QStringLiteral("a");
    QTest::newRow("half-width kana") << QStringLiteral("ｱｲｳ") << 2 << QStringLiteral("ｱｲ");
    QTest::newRow("zero") << QStringLiteral("あ") << 0 << QString();
}

void SjisTextTest::CutsAtCharacterBoundaries() {
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, cut);
    // The limit is a byte count, not a character count.
    QCOMPARE(CutToSjisBytes(text, static_cast<std::size_t>(limit)), cut);
    // The same cut from the Shift_JIS side.
    QCOMPARE(SjisPrefixToQString(QStringToSjis(text), static_cast<std::size_t>(limit)), cut);
}

void SjisTextTest::SubstitutesCharactersShiftJisLacks() {
    // U+00E9 and an emoji have no CP932 form: each becomes one substitute byte.
    const std::string sjis = QStringToSjis(QStringLiteral("caf\u00e9 \U0001F600!"));
    // The emoji is two UTF-16 units in the QString yet becomes one '?', so "café 😀!" gives 7
    // bytes.
    QCOMPARE(QByteArray::fromStdString(sjis), QByteArray("caf? ?!"));
}

void SjisTextTest::ValidatorRefusesTextBeyondTheLimit_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    QTest::newRow("empty") << QString() << int(QValidator::Acceptable);
    // With the limit of 5 set below: 2 + 2 + 1 = 5 bytes is accepted, while あいう is 6 bytes and
    // invalid.
    QTest::newRow("at the limit") << QStringLiteral("あいa") << int(QValidator::Acceptable);
    QTest::newRow("one byte over") << QStringLiteral("あいう") << int(QValidator::Invalid);
    QTest::newRow("kana fit") << QStringLiteral("ｱｲｳｴｵ") << int(QValidator::Acceptable);
}

void SjisTextTest::ValidatorRefusesTextBeyondTheLimit() {
    QFETCH(QString, input);
    QFETCH(int, state);
    SjisByteLimitValidator validator(5);
    int pos = 0;
    // validate takes the cursor position by reference and may move it; it starts at 0 for each
    // row.
    QCOMPARE(int(validator.validate(input, pos)), state);
    QString tooLong = QStringLiteral("あいうえ");
    // Eight bytes are cut back to あい (4 bytes), because え would straddle the fifth byte; every row
    // repeats this check.
    validator.fixup(tooLong);
    QCOMPARE(tooLong, QStringLiteral("あい"));
}

void SjisTextTest::LineEditKeepsItsByteLimit() {
    QLineEdit edit;
    LimitSjisBytes(&edit, 5);
    // Typing sends key events with their text (keyClicks cannot type Japanese).
    for (const QString& ch :
         {QStringLiteral("あ"), QStringLiteral("い"), QStringLiteral("う"), QStringLiteral("a")}) {
        // Key code 0 with text attached: QLineEdit inserts the event's text, and the validator
        // then judges the longer result.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(&edit, &press);
    }
    // "う" would make six bytes and is refused; "a" still fits.
    QCOMPARE(edit.text(), QStringLiteral("あいa"));
}

void SjisTextTest::PlainTextEditIsCutBackToItsLimit() {
    QPlainTextEdit edit;
    LimitSjisBytes(&edit, 6);
    // Ten bytes are cut to the first six, three full-width characters.
    edit.setPlainText(QStringLiteral("定型文です"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("定型文"));
    // Text within the limit is kept unchanged.
    edit.setPlainText(QStringLiteral("ab"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("ab"));
}

void SjisTextTest::RecognisesWebAndMailUrls_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("web");
    QTest::addColumn<bool>("mail");
    QTest::newRow("http") << QStringLiteral("http://example.jp/link.html") << true << false;
    // The scheme is matched regardless of case.
    QTest::newRow("https upper case") << QStringLiteral("HTTPS://EXAMPLE.JP/") << true << false;
    // Non-ASCII characters in the path still count as a web URL.
    QTest::newRow("Japanese path")
        << QStringLiteral("http://example.jp/リンク集.html") << true << false;
    // A scheme with no host is not a web URL.
    QTest::newRow("no host") << QStringLiteral("http://") << false << false;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false << false;
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://example.jp/") << false << false;
    QTest::newRow("mailto") << QStringLiteral("mailto:a@example.jp?subject=x") << false << true;
    QTest::newRow("empty") << QString() << false << false;
}

void SjisTextTest::RecognisesWebAndMailUrls() {
    QFETCH(QString, url);
    QFETCH(bool, web);
    QFETCH(bool, mail);
    // Both checks run on every row, so no row may be both web and mail.
    QCOMPARE(IsWebUrl(url), web);
    QCOMPARE(IsMailtoUrl(url), mail);
}

QTEST_MAIN(SjisTextTest)
#include "sjis_text_test.moc"
