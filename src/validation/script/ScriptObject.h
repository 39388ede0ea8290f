#pragma once
// What a script sees of a host object: named properties read and written as text.
// The engine knows nothing of widgets; a window adapts its text box to this.
#include <QString>

#include <optional>

namespace orlimet::script {

class ScriptObject {
public:
    virtual ~ScriptObject() = default;
    // nullopt when the object has no such property. Names ignore letter case.
    virtual std::optional<QString> property(const QString& name) const = 0;
    // false when the object has no such property.
    virtual bool setProperty(const QString& name, const QString& value) = 0;
};

// An object whose one property is Text, as a text box has.
class TextObject : public ScriptObject {
public:
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    void append(const QString& more) { setText(text() + more); }

    std::optional<QString> property(const QString& name) const override
    {
        if (name.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
            return text();
        return std::nullopt;
    }
    bool setProperty(const QString& name, const QString& value) override
    {
        if (name.compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0)
            return false;
        setText(value);
        return true;
    }
};

// A TextObject that only holds its text (headless runs and tests).
class PlainText : public TextObject {
public:
    QString text() const override { return text_; }
    void setText(const QString& text) override { text_ = text; }

private:
    QString text_;
};

} // namespace orlimet::script
