#pragma once
#include "app/mainscreen.h"

#include <QMainWindow>

class AppContext;

// The maintenance screen of ticket sales.
class fmQM305 : public QMainWindow, public MainScreen {
    Q_OBJECT
public:
    explicit fmQM305(AppContext& ctx, QWidget* parent = nullptr);

    void hideCommand(const QString& name) override;
    void placeAndShow() override;

private:
    AppContext& m_ctx;
};
