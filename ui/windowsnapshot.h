#pragma once

#include <QImage>

class QWidget;

// The window as a user sees it: its picture cut to its mask, with clear
// pixels outside. (QWidget::grab alone ignores the mask.)
QImage windowSnapshot(QWidget *window);
