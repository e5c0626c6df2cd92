/* same line */ package doc4
