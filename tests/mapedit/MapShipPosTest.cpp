// The vehicle start position picker: the chosen vehicle, a double click choosing at once, and
// cancelling.
#include "MapShipPos.h"
#include "EDMapTestKit.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(MapShipPos, GivesTheChosenVehicleOrNothing)
{
    EDMapApp();
    TFormMapShipPos form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Posición Inicial de Vehículo"));
    // The callback is set up before Execute and acts on the dialog it is given. Choosing vehicle 2
    // and pressing OK must make Execute return 2.
    WhenModal([](QDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("RadioVehicle2"))->click();
        d->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
    });
    EXPECT_EQ(form.Execute(), 2);
    TFormMapShipPos other;
    WhenModal([](QDialog* d) {
        auto* airship = d->findChild<QRadioButton*>(QStringLiteral("RadioVehicle3"));
        // A double click on a radio button accepts the dialog at once, with no OK, and Execute
        // returns that vehicle's number.
        QTest::mouseDClick(airship, Qt::LeftButton);
    });
    EXPECT_EQ(other.Execute(), 3);
    TFormMapShipPos cancelled;
    WhenModal(
        [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("ButtonCancel"))->click(); });
    // Cancel gives 0, a value none of the vehicles above return.
    EXPECT_EQ(cancelled.Execute(), 0);
}

} // namespace
