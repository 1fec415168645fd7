#pragma once
// The real terminal backend (ncursesw). Written by the terminal work.
