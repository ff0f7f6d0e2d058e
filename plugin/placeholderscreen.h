#pragma once

#include "forms/base/tf_single_form5.h"

namespace Plugin {

struct SessionSummary;

// Stands where the addressing screen will be: shows the session the library
// adopted, so that the host's hand-over can be seen working.
class PlaceholderScreen : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit PlaceholderScreen(const SessionSummary &summary, QWidget *parent = nullptr);
};

} // namespace Plugin
