// Tests of what screen readers see: the names the fields take from their labels.
#include "window_record.h"
#include "test_support.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(DialogAccessibility, FieldsAreNamedByTheLabelsBesideThem)
{
    const struct {
        int id;
        const char *name;
    } cases[] = {
        {24, "1"},
        {25, "2"},
        {26, "3"},
        {27, "4"},
        {36, "Min Word Length:"},
        {37, "Max Word Length:"},
        {42, "Elapsed Time:"},
        {28, "1"},
        {31, "4"},
        {23, "Solve"},
    };
    HWND main = CreateMainDialog();
    for (const auto &c : cases) {
        HWND control = GetDlgItem(main, c.id);
        ASSERT_NE(control, nullptr);
        QString name = control->widget->accessibleName();
        if (name.isEmpty())
            name = control->widget->property("text").toString();  // buttons go by their text
        EXPECT_EQ(name.toStdString(), c.name) << c.id;
        EXPECT_EQ(control->widget->objectName().toStdString(), "id" + std::to_string(c.id));
    }
    DestroyWindow(main);
}

}  // namespace
