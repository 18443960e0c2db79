// The find room; nothing of its own to include.
