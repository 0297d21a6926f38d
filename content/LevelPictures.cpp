// Level interface pictures.
