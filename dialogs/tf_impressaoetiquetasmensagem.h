#pragma once

#include <QDialog>
#include <QFrame>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

// A panel with a caption drawn in its middle, inside a raised outer and a lowered
// inner bevel.
class CaptionPanel : public QFrame
{
public:
    explicit CaptionPanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // Outer bevel, border and inner bevel together.
    static constexpr int kEdge = 6;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};

// The large message an operator must read from a distance and acknowledge before
// the next label: borderless, centred, an error sound each time it appears.
// Callers set the buttons' visibility and one of the two text places, then exec();
// everything they set stays for the next showing.
class TF_ImpressaoEtiquetasMensagem : public QDialog
{
    Q_OBJECT

public:
    explicit TF_ImpressaoEtiquetasMensagem(QWidget *parent = nullptr);

    CaptionPanel *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *SpeedButton2 = nullptr; // Sim
    QPushButton *SpeedButton1 = nullptr; // OK
    QPushButton *SpeedButton3 = nullptr; // Não
    QMenu *PopupMenu1 = nullptr;
    QAction *No2 = nullptr;
    // The error sound's file, in the sound folder (platform/sound.h).
    QString PlayerErro = QStringLiteral("Erro.wav");

    // 6 Sim, 7 Não (and Esc), 1 OK: the button that closed the dialog last.
    int resultado = 0;

    // The control that gets the focus when the dialog next appears (nullptr: the first visible button).
    QWidget *ActiveControl() const { return m_activeControl; }

    void SomErro();

public slots:
    void SpeedButton2Click();
    void SpeedButton3Click();
    void BitBtn1Click();

protected:
    void FormShow();
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void clearActiveControl();
    void focusOnShow();
    QPointer<QWidget> m_activeControl;
};

// The label message of the screens: OK alone, the panel caption cleared, the text
// at the top of the dialog, wrapped, in pointSize points.
void setLabelMessage(TF_ImpressaoEtiquetasMensagem &dialog, const QString &message, int pointSize = 18);
// The panel message: OK alone, the text centred in the panel, the label emptied.
void setPanelMessage(TF_ImpressaoEtiquetasMensagem &dialog, const QString &message);
