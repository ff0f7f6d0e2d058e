#pragma once

class QWidget;
class TF_Single_Form5;

namespace Plugin {

// The one place that decides what an addressing screen is: every
// Ex_F_EnderecamentoCaixa call creates its screen here. Its creation step runs now.
TF_Single_Form5 *createAddressingScreen(QWidget *parent);

} // namespace Plugin
