#pragma once

// One physical pixel in design units, so a hairline (an underline, a divider) stays one pixel
// thick at any frame size; 1 when there is no view yet.
float onePhysicalPixel();
