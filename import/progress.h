#pragma once

namespace Import {

// Where a route shows how far it is: the screen's ProgressBar1, shown only while a
// route runs. Each stage sets its range from 0 and steps through it.
class Progress
{
public:
    virtual ~Progress() = default;
    virtual void show() = 0;
    virtual void setRange(int maximum) = 0; // minimum and position 0
    virtual void step() = 0;
    virtual void hide() = 0;
};

// Shows the progress for its lifetime and hides it on every way out.
class ProgressScope
{
public:
    explicit ProgressScope(Progress &progress) : m_progress(progress) { m_progress.show(); }
    ~ProgressScope() { m_progress.hide(); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

private:
    Progress &m_progress;
};

} // namespace Import
