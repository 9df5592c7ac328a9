#pragma once
// Start-up of the receiver and equipment classes: makes them known to the older object stream.
void RegisterReceiverClasses();
