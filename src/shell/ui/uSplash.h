#pragma once

#include <QSplashScreen>

#include <memory>

// The picture shown in the middle of the screen while the program starts.
std::unique_ptr<QSplashScreen> showSplash(const QString &programFolder);
