#pragma once
// Screenshots of window tests: a widget's picture saved when PELMORA_GRAB names a file, the
// name given inserted before its extension ("shot.png" and "-book" make "shot-book.png").

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <string>

inline void GrabShot(QWidget* widget, const char* suffix)
{
    const char* out = std::getenv("PELMORA_GRAB");
    if (out == nullptr || widget == nullptr)
        return;
    std::string path = out;
    const size_t dot = path.rfind('.');
    path.insert(dot == std::string::npos ? path.size() : dot, suffix);
    widget->grab().save(QString::fromLocal8Bit(path.c_str()));
}
