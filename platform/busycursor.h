#pragma once

// Shows the hourglass for the lifetime of the object and always restores the cursor.
namespace Platform {

class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace Platform
