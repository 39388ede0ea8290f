#pragma once
// Finding a window's widgets by object name and choosing in a combo box as a user does.
#include <QComboBox>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

namespace orlimet {

// The named child; a test failure (and nullptr) when it is not there.
template <typename T> T* child(QObject* parent, const char* name)
{
    T* w = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Picks the item with this text and raises activated, as a click on it would.
inline void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

} // namespace orlimet
