// The page of each tab of the database window.
#pragma once

class QWidget;
class TFormDataBaseBase;

// A new page for tab 0..12 (a "not available yet" page for the tabs still to come).
TFormDataBaseBase* MakeDataBasePage(int tab, QWidget* parent);
