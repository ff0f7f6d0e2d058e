#pragma once

#include <QDialog>

class QFrame;
class QKeyEvent;
class QToolBar;
class QToolButton;

// The base of the small OK/Cancel dialogs: a white toolbar with OK and Cancela
// over a client area, fixed size, centred on the screen, and Enter walking
// through the fields. The dialog sees keys before its controls.
class TFilter : public QDialog
{
    Q_OBJECT

public:
    explicit TFilter(QWidget *parent = nullptr);
    ~TFilter() override;

    QWidget *clientArea() const { return m_clientArea; }

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;

public slots:
    virtual void B_OKClick();
    virtual void B_CancelaClick();

protected:
    // The key as the dialog previews it, before the focused control; true swallows it.
    // FormKeyDown sees every key first; FormKeyPress then handles Enter unless switched off.
    virtual bool FormKeyDown(QWidget *focused, QKeyEvent *event);
    virtual bool FormKeyPress(QWidget *focused, QKeyEvent *event);
    void setFormKeyPressEnabled(bool enabled) { m_formKeyPress = enabled; }
    virtual void FormShow();

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_clientArea = nullptr;
    bool m_formKeyPress = true;
};
