module newapp
