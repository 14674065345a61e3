#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTranslator>
#include <QWidget>

// A window built and shown in the phone's translation for `language` ("de",
// "fr", ...; empty: English), which stays installed while the object lives.
template <typename Widget>
class ShownInLanguage
{
public:
    explicit ShownInLanguage(const QString &language)
        : installed(!language.isEmpty()
                    && translator.load(QStringLiteral("veskphone_") + language, QStringLiteral(":/i18n"))
                    && QCoreApplication::installTranslator(&translator))
        , translated(language.isEmpty() || installed)
    {
        widget.show();
    }
    ~ShownInLanguage()
    {
        if (installed)
            QCoreApplication::removeTranslator(&translator);
    }
    ShownInLanguage(const ShownInLanguage &) = delete;
    ShownInLanguage &operator=(const ShownInLanguage &) = delete;

    bool ready() { return translated && QTest::qWaitForWindowExposed(&widget); }

private:
    QTranslator translator;
    const bool installed;
    const bool translated;

public:
    Widget widget;
};

// With VESK_SCREENSHOT_DIR=DIR set, keeps a picture of `widget` as
// DIR/NAME_LANGUAGE.png, to review a translation; true when none is asked for.
inline bool keepPicture(QWidget *widget, const QString &name, const QString &language)
{
    const QString folder = qEnvironmentVariable("VESK_SCREENSHOT_DIR");
    return folder.isEmpty()
           || widget->grab().save(QStringLiteral("%1/%2_%3.png")
                                      .arg(folder, name, language.isEmpty() ? QStringLiteral("en") : language));
}

// The languages the windows are checked in: English and the translations.
inline void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("German") << QStringLiteral("de");
    QTest::newRow("French") << QStringLiteral("fr");
    QTest::newRow("Spanish") << QStringLiteral("es");
}

// A push button's size hint has a floor for short words (80 pixels in most
// styles), below which its text still shows whole; what it needs is its
// text and the style's margins.
inline int neededWidth(QWidget *shown)
{
    auto *button = qobject_cast<QPushButton *>(shown);
    if (!button || !button->icon().isNull())
        return shown->sizeHint().width();
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() + 2 * margin;
}

// The labels and buttons inside `area` (laid out and shown) that are cut:
// narrower than their text, lower than their line, or reaching outside it.
// A word-wrapped label needs the height of its wrapped lines.
inline QStringList cutTexts(QWidget *area)
{
    QStringList cut;
    for (QWidget *shown : area->findChildren<QWidget *>()) {
        auto *label = qobject_cast<QLabel *>(shown);
        if ((!label && !qobject_cast<QAbstractButton *>(shown)) || !shown->isVisibleTo(area))
            continue;
        const QRect inArea(shown->mapTo(area, QPoint(0, 0)), shown->size());
        const bool fits = area->rect().contains(inArea)
                          && (label && label->wordWrap()
                                  ? label->height() >= label->heightForWidth(label->width())
                                  : shown->width() >= neededWidth(shown)
                                        && shown->height() >= shown->minimumSizeHint().height());
        if (!fits)
            cut << shown->objectName();
    }
    return cut;
}
