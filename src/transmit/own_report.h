// Own position report and beacon timing.
#pragma once

void OwnPosit();
