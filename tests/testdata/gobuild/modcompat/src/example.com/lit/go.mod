module example.com/lit/v3
