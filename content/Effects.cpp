// Pickup bursts.
