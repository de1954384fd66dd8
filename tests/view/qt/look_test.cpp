// SPDX-License-Identifier: Apache-2.0
// The window's look on a dense screen (twice the pixels per point) and under a
// dark desktop theme: the same layout at twice the size, nothing clipped, and
// every text readable. With KEYWARDEN_SCREENSHOT set to a file name, the
// window with an opened file is also saved there as an image.

#include "view/qt/twips.h"
#include "view/qt/ui_harness.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using kw::Control;
using kw::test::UiHarness;

namespace {

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(45, 45, 48));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Button, QColor(60, 60, 64));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Mid, QColor(90, 90, 90));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
    return palette;
}

// Lightness difference of two colours, 0 to 255.
int contrast(const QColor& a, const QColor& b)
{
    return std::abs(a.lightness() - b.lightness());
}

// The width a button's caption has beside its indicator or inside its frame.
int captionRoom(const QAbstractButton* button)
{
    const QStyle* style = button->style();
    if (qobject_cast<const QCheckBox*>(button))
        return button->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button)
            - style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    if (qobject_cast<const QRadioButton*>(button))
        return button->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button)
            - style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    return button->width() - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

// Whether a caption fits the room it has in the widget's font.
bool captionFits(const QWidget* widget, const QString& caption, int room)
{
    return QFontMetrics(widget->font()).horizontalAdvance(caption) <= room;
}

void openAFile(UiHarness& h)
{
    h.platform.fileAnswers.push_back(
        h.makePasswordFile("site", {{"alice", "one"}, {"bob", "two"}, {"carol", "three"}}).string());
    h.click(h.form->btn2);
    h.clickUser(1);
}

}  // namespace

class LookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void denseScreenKeepsTheLayoutAtTwiceTheSize()
    {
        UiHarness h;
        openAFile(h);
        const qreal ratio = h.window->devicePixelRatioF();
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
        // The same layout in device-independent pixels...
        QCOMPARE(h.window->size(),
            QSize(297, kw::ui::clientHeightPx(4300 + kw::Form1::kAddedOptionsRow + kw::Form1::kStatusLineHeight)));
        for (Control* control : h.form->controls())
            if (QWidget* widget = h.window->widgetFor(*control))
                QCOMPARE(widget->geometry(), kw::ui::pixelRect(control->geometry()));
        // ...drawn with every pixel of the screen.
        const QPixmap image = h.window->grab();
        QCOMPARE(image.size(), h.window->size() * ratio);
        QCOMPARE(image.devicePixelRatio(), ratio);

        // No caption is cut short.
        for (auto* label : h.window->findChildren<QLabel*>())
            QVERIFY2(captionFits(label, label->text(), label->width()), qPrintable(label->text()));
        for (auto* button : h.window->findChildren<QAbstractButton*>())
            QVERIFY2(captionFits(button, button->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
                         captionRoom(button)),
                qPrintable(button->text()));

        if (const QString file = qEnvironmentVariable("KEYWARDEN_SCREENSHOT"); !file.isEmpty())
            QVERIFY(image.save(file));
    }

    void theFootReadsTheUserAndTheFolderHoldingTheFile()
    {
        // Read as a person reads it: the picture of the window's foot, by OCR.
        const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
        if (tesseract.isEmpty())
            QSKIP("tesseract is not installed");
        UiHarness h;
        h.platform.fileAnswers.push_back(
            h.makePasswordFile("www/customers/shopfront", {{"alice", "one"}, {"bob", "two"}}).string());
        h.click(h.form->btn2);
        QTest::keyClicks(h.w<QWidget>(h.form->txt1), QStringLiteral("carol"));
        QTest::keyClicks(h.w<QWidget>(h.form->txt2), QStringLiteral("Carol-pw1"));
        h.click(h.form->Command1);
        QCOMPARE(h.form->lstuser.listCount(), 3);

        // Enlarged and on white, as OCR reads best; the pixels are the window's own.
        const QImage foot = h.w<QWidget>(h.form->status)->grab().toImage();
        QImage page(foot.size() * 4 / foot.devicePixelRatio() + QSize(80, 80), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(40, 40), page.size() - QSize(80, 80)), foot);
        }
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("foot.png"));
        QVERIFY(page.save(picture));
        QProcess ocr;
        ocr.start(tesseract, {picture, QStringLiteral("stdout"), QStringLiteral("--psm"), QStringLiteral("6")});
        QVERIFY(ocr.waitForFinished(60000));
        if (const QString keep = qEnvironmentVariable("KEYWARDEN_FOOT_PICTURE"); !keep.isEmpty())
            QVERIFY(page.save(keep));
        const QString read = QString::fromUtf8(ocr.readAllStandardOutput());
        QVERIFY2(read.contains(QStringLiteral("carol")), qPrintable(read));
        QVERIFY2(read.contains(QStringLiteral("shopfront")), qPrintable(read));
    }

    void darkThemeLeavesEveryTextReadable()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        const QPalette before = QApplication::palette();
        QApplication::setPalette(darkPalette());
        UiHarness h;
        openAFile(h);

        for (QWidget* widget : h.window->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(h.window.get()) || !h.window->controlFor(widget))
                continue;
            const QPalette& palette = widget->palette();
            const QPalette::ColorGroup group = widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
            const bool onBase = qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget);
            const QColor text = palette.color(group, onBase ? QPalette::Text : widget->foregroundRole());
            const QColor back = palette.color(group, onBase ? QPalette::Base : QPalette::Window);
            QVERIFY2(contrast(text, back) >= 70, qPrintable(widget->objectName()));
        }
        // The window takes the theme's colours: none is fixed in a style sheet.
        for (QWidget* widget : h.window->findChildren<QWidget*>())
            QVERIFY2(!widget->styleSheet().contains(u'#') && !widget->styleSheet().contains(QLatin1String("rgb")),
                qPrintable(widget->objectName()));

        const QImage image = h.window->grab().toImage();
        const QColor corner = image.pixelColor(image.width() - 2, image.height() - 2);
        QVERIFY(corner.lightness() < 100);
        QApplication::setPalette(before);
    }
};

int main(int argc, char** argv)
{
    // A dense screen unless the caller asks for another scale.
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    LookTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "look_test.moc"
